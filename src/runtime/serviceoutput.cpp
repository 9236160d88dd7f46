#include "runtime/serviceoutput.h"

#include <QFile>
#include <QIODevice>
#include <QList>

namespace {

QByteArray captureBanner()
{
    const QByteArray stars(63, '*');
    return stars + "\n Stop marker" + stars + "\n";
}

// Capture files stay open to the end of the process, also after a second init or the
// end of their object; they are kept here so they remain reachable.
QList<QFile *> &openCaptures()
{
    static auto *files = new QList<QFile *>; // never destroyed, like the files it holds
    return *files;
}

} // namespace

CServiceOutput::CServiceOutput() : QObject(nullptr) {}

CServiceOutput::CServiceOutput(QObject *parent) : QObject(parent) {}

CServiceOutput::CServiceOutput(QObject *parent, QIODevice *source)
    : QObject(parent), mp_source(source)
{
}

bool CServiceOutput::init(QIODevice *source, QString path)
{
    mp_source = source;
    if (path.isEmpty())
        path = QStringLiteral("tarvo_service.out");
    mp_output = new QFile(path);
    openCaptures().append(mp_output);
    if (!mp_output->open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    mp_output->write(captureBanner());
    mp_output->flush();
    return true;
}

void CServiceOutput::slot_readServiceOutput()
{
    if (!mp_source || !mp_output)
        return;
    while (mp_source->bytesAvailable() > 0)
        mp_output->write(mp_source->readAll());
    mp_output->flush();
}
