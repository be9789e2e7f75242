#pragma once

// Which controls of the main dialog and of the CSV page a user may use, from what the window
// shows. Both window front ends apply the same answers to their own controls.

struct MainDialogState {
    bool running = false;           // from Start until the run's worker has ended
    int listCount = 0;              // entries in the conversion list
    bool listHasSelection = false;  // one entry or more selected
    bool outputToFolder = false;    // "a chosen folder" is the output mode
};

struct MainControlStates {
    bool add = false;
    bool remove = false;
    bool start = false;
    bool exit = false;
    bool outputMode = false;    // both output mode buttons
    bool outputFolder = false;  // the folder's edit and Browse
};

MainControlStates MainEnableRule(const MainDialogState& state);

struct CsvPageState {
    bool running = false;
    bool splitFile = false;  // the split box is checked
    bool givenRows = false;  // the "given rows" choice is checked
};

struct CsvControlStates {
    bool timeStyle = false;     // both time style buttons
    bool splitFile = false;     // the split box
    bool splitChoices = false;  // the three row limit choices
    bool rowsEdit = false;
};

CsvControlStates CsvEnableRule(const CsvPageState& state);
