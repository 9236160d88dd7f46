#pragma once
// The application object: the last catcher of exceptions thrown while Qt delivers an
// event inside one of the program's waits.

#include <QCoreApplication>

class TARVOApplication : public QCoreApplication
{
public:
    TARVOApplication(int &argc, char **argv);
    ~TARVOApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;
};
