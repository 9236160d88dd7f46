#pragma once

#include <QObject>
#include <QString>

class QFile;
class QIODevice;

// Copies what the engine process writes on its standard output into a capture file.
// The file object lives to the end of the process, so a late burst still lands.
class CServiceOutput : public QObject
{
    Q_OBJECT
public:
    CServiceOutput();
    explicit CServiceOutput(QObject *parent);
    CServiceOutput(QObject *parent, QIODevice *source);
    ~CServiceOutput() override = default;

    // An empty path means "tarvo_service.out" in the working directory.
    bool init(QIODevice *source, QString path);

public slots:
    void slot_readServiceOutput();

private:
    QIODevice *mp_source = nullptr;
    QFile *mp_output = nullptr;
};
