#include "dialog/EnableRule.h"

MainControlStates MainEnableRule(const MainDialogState& state) {
    const bool idle = !state.running;
    MainControlStates controls;
    controls.add = idle;
    controls.remove = idle && state.listHasSelection;
    controls.start = idle && state.listCount != 0;
    controls.exit = idle;
    controls.outputMode = idle;
    controls.outputFolder = idle && state.outputToFolder;
    return controls;
}

CsvControlStates CsvEnableRule(const CsvPageState& state) {
    const bool idle = !state.running;
    CsvControlStates controls;
    controls.timeStyle = idle;
    controls.splitFile = idle;
    controls.splitChoices = idle && state.splitFile;
    // The edit follows its choice, not the split box: a checked "given rows" keeps it usable
    // while the split box is off.
    controls.rowsEdit = idle && state.givenRows;
    return controls;
}
