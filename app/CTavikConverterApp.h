#pragma once

#include <QApplication>

// The application object: it runs the main dialog modally and the process ends with it. The
// tool reads no command line, so Qt is handed the program name alone.
class CTavikConverterApp : public QApplication {
    Q_OBJECT
  public:
    explicit CTavikConverterApp(char* programName);

    // Runs the main dialog; returns the process's exit code.
    int InitInstance();
};
