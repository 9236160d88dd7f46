#include "datamodel/jintent.h"

#include <QDebug>
#include <QTextCodec>

// Constant-initialised, so a registration during static initialisation finds it
// null (or already created) whatever the order of the units.
QHash<QString, JSharedPtr> *CJIntent::mp_registeredClasses = nullptr;

void CJIntent::registerClass(const QString &className, const JSharedPtr &prototype)
{
    if (!mp_registeredClasses) {
        mp_registeredClasses = new QHash<QString, JSharedPtr>();
        registerMemberTypes();
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    }
    // A null prototype could not make instances; the first registration of a name wins.
    if (!prototype || mp_registeredClasses->contains(className))
        return;
    mp_registeredClasses->insert(className, prototype);
}

CJIntent *CJIntent::create(const QString &className, bool fallback)
{
    if (mp_registeredClasses) {
        const JSharedPtr prototype = mp_registeredClasses->value(className);
        if (prototype) {
            CJIntent *instance = prototype->newInstance();
            instance->setClassName(className);
            return instance;
        }
    }
    return fallback ? new CJIntent(className) : nullptr;
}

JSharedPtr CJIntent::registeredPrototype(const QString &className)
{
    return mp_registeredClasses ? mp_registeredClasses->value(className) : JSharedPtr();
}

bool CJIntent::isRegistered(const QString &className)
{
    return mp_registeredClasses && mp_registeredClasses->contains(className);
}

void CJIntent::dumpRegistry()
{
    if (!mp_registeredClasses)
        return;
    for (auto it = mp_registeredClasses->constBegin(); it != mp_registeredClasses->constEnd(); ++it)
        qDebug().noquote().nospace() << it.key() << "=" << it.value()->className();
}
