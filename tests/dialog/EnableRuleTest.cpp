// The enable rule of the main dialog and the CSV page, without a window.
#include <gtest/gtest.h>

#include "dialog/EnableRule.h"

TEST(MainEnableRule, IdleFollowsListAndOutputMode) {
    struct Case {
        MainDialogState state;
        bool remove, start, outputFolder;
    };
    // The state's values are, in order: running, list count, list has a selection, output to a
    // folder. Start needs a list that is not empty, remove needs a selection, and the last row
    // shows that the folder controls do not depend on the list.
    const Case cases[] = {
        {{false, 0, false, false}, false, false, false},
        {{false, 2, false, false}, false, true, false},
        {{false, 2, true, false}, true, true, false},
        {{false, 0, false, true}, false, false, true},
    };
    for (const Case& c : cases) {
        const MainControlStates controls = MainEnableRule(c.state);
        // These three stay enabled in every idle state, so they have no column in the table.
        EXPECT_TRUE(controls.add && controls.exit && controls.outputMode);
        EXPECT_EQ(controls.remove, c.remove) << c.state.listCount << c.state.listHasSelection;
        EXPECT_EQ(controls.start, c.start) << c.state.listCount;
        EXPECT_EQ(controls.outputFolder, c.outputFolder) << c.state.outputToFolder;
    }
}

TEST(MainEnableRule, RunningDisablesEverything) {
    // The other three values would enable every control if the dialog were idle, so only the
    // running flag can account for the result.
    const MainControlStates controls = MainEnableRule({true, 3, true, true});
    EXPECT_FALSE(controls.add || controls.remove || controls.start || controls.exit ||
                 controls.outputMode || controls.outputFolder);
}

TEST(CsvEnableRule, RowsEditFollowsItsChoiceNotTheSplitBox) {
    struct Case {
        CsvPageState state;
        bool splitChoices, rowsEdit;
    };
    // All four combinations of the split box and the given-rows choice while idle. In the last one
    // the rows edit is enabled although the choices around it are not.
    const Case cases[] = {
        {{false, false, false}, false, false},
        {{false, true, false}, true, false},
        {{false, true, true}, true, true},
        {{false, false, true}, false, true},
    };
    for (const Case& c : cases) {
        const CsvControlStates controls = CsvEnableRule(c.state);
        EXPECT_TRUE(controls.timeStyle && controls.splitFile);
        EXPECT_EQ(controls.splitChoices, c.splitChoices) << c.state.splitFile << c.state.givenRows;
        EXPECT_EQ(controls.rowsEdit, c.rowsEdit) << c.state.splitFile << c.state.givenRows;
    }
    // Both boxes are set here, so that running alone must disable the four controls.
    const CsvControlStates running = CsvEnableRule({true, true, true});
    EXPECT_FALSE(running.timeStyle || running.splitFile || running.splitChoices ||
                 running.rowsEdit);
}
