// The application object: the look every window shares, the command line, and the main window run
// modally; when it closes, the program ends.
#pragma once

#include <QApplication>
#include <QTranslator>

namespace app {

class CUSERApp : public QApplication {
    Q_OBJECT
public:
    CUSERApp(int& argc, char** argv);

    // Runs the main window until it closes and returns the exit status.
    int InitInstance();

private:
    QTranslator m_qtTexts;  // Qt's own texts in Chinese
};

}  // namespace app
