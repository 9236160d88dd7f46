/*
 * Implements an object of named members, each a QVariant on the heap that m_members points to.
 * kindOf sorts a variant into one of a fixed set of kinds, and much of the rest builds on it:
 * scalar getters convert where QVariant can, list getters want the exact kind, and the setters
 * keep an existing member's kind, converting only between integer and double. toList and
 * convertMember change a kind on purpose; they replace the variant, so a pointer from value() must
 * not be kept across them or remove.
 */
#include "datamodel/jintent.h"

#include <cmath>
#include <limits>

// Constant-initialised: a registration from another unit may run before ours.
int CJIntent::m_jsharedptr_id = 0;
int CJIntent::m_jintentlist_id = 0;
int CJIntent::m_intlist_id = 0;
int CJIntent::m_doublelist_id = 0;
int CJIntent::m_boollist_id = 0;

// The list kinds must be usable as variants before main; a second registration
// of a type yields the same id, so the order against registerClass is free.
bool CJIntent::m_memberTypesRegistered = (CJIntent::registerMemberTypes(), true);

// Ids are handed out at run time, so they are kept in static members. The comma expression above
// calls this and supplies true as the initial value of the flag.
void CJIntent::registerMemberTypes()
{
    m_jsharedptr_id = qRegisterMetaType<JSharedPtr>("JSharedPtr");
    m_jintentlist_id = qRegisterMetaType<JIntentList>("JIntentList");
    m_intlist_id = qRegisterMetaType<IntList>("IntList");
    m_doublelist_id = qRegisterMetaType<DoubleList>("DoubleList");
    m_boollist_id = qRegisterMetaType<BoolList>("BoolList");
}

namespace {

// A double stored into an integer member drops its fraction; values a cast
// cannot represent are clamped instead of being undefined.
qlonglong truncateToLongLong(double v)
{
    // NaN compares false with both bounds below, so it would otherwise reach the cast.
    if (std::isnan(v))
        return 0;
    // As a double this literal is rounded up to 2^63, one more than the largest qlonglong, so >=
    // catches the first value that does not fit. 2.9 is within both bounds and becomes 2, -2.9
    // becomes -2.
    if (v >= 9223372036854775807.0)
        return std::numeric_limits<qlonglong>::max();
    if (v <= -9223372036854775808.0)
        return std::numeric_limits<qlonglong>::min();
    return static_cast<qlonglong>(v);
}

// data() detaches the variant first, so changes do not reach other copies of it. The cast is
// unchecked: the caller must have established with kindOf that the variant holds an L.
template <class L>
L *listData(QVariant *v)
{
    return static_cast<L *>(v->data());
}

} // namespace

CJIntent::CJIntent() : mp_parent(nullptr), m_className(QStringLiteral("CJIntent")) {}

CJIntent::CJIntent(const QString &className) : mp_parent(nullptr), m_className(className) {}

CJIntent::~CJIntent()
{
    clear();
}

// A null pointer gives None, so the result of value() can be passed in without a test. Integer
// means LongLong only; a variant holding a plain int is Other.
CJIntent::Kind CJIntent::kindOf(const QVariant *v)
{
    if (!v)
        return Kind::None;
    switch (v->type()) {
    case QVariant::Bool:
        return Kind::Bool;
    case QVariant::LongLong:
        return Kind::Integer;
    case QVariant::Double:
        return Kind::Double;
    case QVariant::String:
        return Kind::String;
    case QVariant::StringList:
        return Kind::StringList;
    default:
        break;
    }
    const int t = v->userType();
    if (t == qMetaTypeId<JSharedPtr>())
        return Kind::Intent;
    if (t == qMetaTypeId<JIntentList>())
        return Kind::IntentList;
    if (t == qMetaTypeId<IntList>())
        return Kind::IntList;
    if (t == qMetaTypeId<DoubleList>())
        return Kind::DoubleList;
    if (t == qMetaTypeId<BoolList>())
        return Kind::BoolList;
    return Kind::Other;
}

bool CJIntent::contains(const QString &key) const
{
    return m_members.contains(key);
}

bool CJIntent::remove(const QString &key)
{
    auto it = m_members.find(key);
    if (it == m_members.end())
        return false;
    // Erasing drops just the pointer from the map, so the variant is deleted separately; it must
    // be read out before the iterator becomes invalid.
    QVariant *v = it.value();
    m_members.erase(it);
    delete v;
    return true;
}

QStringList CJIntent::keys() const
{
    return m_members.keys();
}

int CJIntent::memberType(const QString &key) const
{
    const QVariant *v = value(key);
    return v ? v->userType() : 0;
}

// The map keeps ownership; the caller must not delete the variant.
QVariant *CJIntent::value(const QString &key) const
{
    if (key.isEmpty())
        return nullptr;
    return m_members.value(key, nullptr);
}

// ---- scalar getters ----

namespace {

// canConvert looks at the types here, not the content: a string such as "abc" counts as
// convertible to an integer, so it is found and reads as 0.
const QVariant *convertible(const QVariant *v, int typeId)
{
    if (!v)
        return nullptr;
    if (v->userType() == typeId || v->canConvert(typeId))
        return v;
    return nullptr;
}

} // namespace

bool CJIntent::getBool(const QString &key, bool &found) const
{
    const QVariant *v = convertible(value(key), QMetaType::Bool);
    found = v != nullptr;
    return v ? v->toBool() : false;
}

qlonglong CJIntent::getLongLong(const QString &key, bool &found) const
{
    // QVariant rounds a double here, so 2.7 is read as 3, whereas setDouble on an integer member
    // would store 2.
    const QVariant *v = convertible(value(key), QMetaType::LongLong);
    found = v != nullptr;
    return v ? v->toLongLong() : kMissingInteger;
}

int CJIntent::getInt(const QString &key, bool &found) const
{
    // The value for a missing member goes through the same narrowing, so callers should go by
    // found.
    return static_cast<int>(getLongLong(key, found));
}

double CJIntent::getDouble(const QString &key, bool &found) const
{
    const QVariant *v = convertible(value(key), QMetaType::Double);
    found = v != nullptr;
    return v ? v->toDouble() : kMissingDouble;
}

QString CJIntent::getString(const QString &key, bool &found) const
{
    const QVariant *v = convertible(value(key), QMetaType::QString);
    found = v != nullptr;
    return v ? v->toString() : QString();
}

// ---- list getters ----

QStringList CJIntent::getStringList(const QString &key, bool &found) const
{
    const QVariant *v = value(key);
    // Lists are not converted: a single string is not read as a list of one, and toList has to be
    // called first.
    found = kindOf(v) == Kind::StringList;
    return found ? v->toStringList() : QStringList();
}

IntList CJIntent::getIntList(const QString &key, bool &found) const
{
    const QVariant *v = value(key);
    found = kindOf(v) == Kind::IntList;
    return found ? v->value<IntList>() : IntList();
}

DoubleList CJIntent::getDoubleList(const QString &key, bool &found) const
{
    const QVariant *v = value(key);
    found = kindOf(v) == Kind::DoubleList;
    return found ? v->value<DoubleList>() : DoubleList();
}

BoolList CJIntent::getBoolList(const QString &key, bool &found) const
{
    const QVariant *v = value(key);
    found = kindOf(v) == Kind::BoolList;
    return found ? v->value<BoolList>() : BoolList();
}

namespace {

template <class L, class T>
T elementAt(const QVariant *v, bool isKind, int index, bool &found, T sentinel)
{
    found = false;
    // Has to come before the dereference: v is null for a missing member, and then isKind is
    // false.
    if (!isKind)
        return sentinel;
    const L &list = *static_cast<const L *>(v->constData());
    if (index < 0 || index >= list.size())
        return sentinel;
    found = true;
    return list.at(index);
}

} // namespace

QString CJIntent::stringListAt(const QString &key, int index, bool &found) const
{
    const QVariant *v = value(key);
    return elementAt<QStringList, QString>(v, kindOf(v) == Kind::StringList, index, found, QString(""));
}

qlonglong CJIntent::intListAt(const QString &key, int index, bool &found) const
{
    const QVariant *v = value(key);
    return elementAt<IntList, qlonglong>(v, kindOf(v) == Kind::IntList, index, found,
                                         kMissingIntListItem);
}

double CJIntent::doubleListAt(const QString &key, int index, bool &found) const
{
    const QVariant *v = value(key);
    return elementAt<DoubleList, double>(v, kindOf(v) == Kind::DoubleList, index, found,
                                         kMissingDouble);
}

bool CJIntent::boolListAt(const QString &key, int index, bool &found) const
{
    const QVariant *v = value(key);
    return elementAt<BoolList, bool>(v, kindOf(v) == Kind::BoolList, index, found, false);
}

// ---- setters ----

bool CJIntent::setterAllows(const QString &key, Kind kind) const
{
    if (key.isEmpty())
        return false;
    const Kind existing = kindOf(key);
    // A member that exists keeps its kind; writing a string to a Bool member fails and leaves it
    // as it was.
    return existing == Kind::None || existing == kind;
}

bool CJIntent::storeMember(const QString &key, Kind kind, const QVariant &v)
{
    if (!setterAllows(key, kind))
        return false;
    // An existing variant is assigned in place, so pointers from value() stay valid; a new one
    // belongs to the map until remove deletes it.
    auto it = m_members.find(key);
    if (it != m_members.end())
        *it.value() = v;
    else
        m_members.insert(key, new QVariant(v));
    return true;
}

bool CJIntent::setBool(const QString &key, bool value)
{
    return storeMember(key, Kind::Bool, QVariant(value));
}

bool CJIntent::setLongLong(const QString &key, qlonglong value)
{
    QVariant *v = this->value(key);
    // An integer written to a Double member takes that type instead of failing: 7 is stored as
    // 7.0. Beyond 2^53 a double can no longer hold each integer exactly.
    if (kindOf(v) == Kind::Double) {
        v->setValue(static_cast<double>(value));
        return true;
    }
    return storeMember(key, Kind::Integer, QVariant(value));
}

bool CJIntent::setInt(const QString &key, int value)
{
    return setLongLong(key, value);
}

bool CJIntent::setDouble(const QString &key, double value)
{
    QVariant *v = this->value(key);
    // The mirror case of setLongLong: the member stays an integer and 2.9 is stored as 2.
    if (kindOf(v) == Kind::Integer) {
        v->setValue(truncateToLongLong(value));
        return true;
    }
    return storeMember(key, Kind::Double, QVariant(value));
}

bool CJIntent::setString(const QString &key, const QString &value)
{
    return storeMember(key, Kind::String, QVariant(value));
}

bool CJIntent::setString(const QString &key, const std::string &value)
{
    return setString(key, QString::fromStdString(value));
}

// Without this overload a literal would fit QString and std::string equally well and the call
// would be ambiguous.
bool CJIntent::setString(const QString &key, const char *value)
{
    return setString(key, QString::fromUtf8(value));
}

bool CJIntent::setStringList(const QString &key, const QStringList &value)
{
    return storeMember(key, Kind::StringList, QVariant(value));
}

bool CJIntent::setIntList(const QString &key, const IntList &value)
{
    return storeMember(key, Kind::IntList, QVariant::fromValue(value));
}

bool CJIntent::setDoubleList(const QString &key, const DoubleList &value)
{
    return storeMember(key, Kind::DoubleList, QVariant::fromValue(value));
}

bool CJIntent::setBoolList(const QString &key, const BoolList &value)
{
    return storeMember(key, Kind::BoolList, QVariant::fromValue(value));
}

// ---- list members ----
// Appends work on the variant's own list, so a long run of repeated elements
// does not copy the list once per element.

bool CJIntent::appendString(const QString &key, const QString &value)
{
    QVariant *v = this->value(key);
    // An append never creates the list: a missing member or a single value gives false, and the
    // caller starts the list with setStringList or toList.
    if (kindOf(v) != Kind::StringList)
        return false;
    listData<QStringList>(v)->append(value);
    return true;
}

bool CJIntent::appendInt(const QString &key, qlonglong value)
{
    QVariant *v = this->value(key);
    if (kindOf(v) != Kind::IntList)
        return false;
    listData<IntList>(v)->append(value);
    return true;
}

bool CJIntent::appendDouble(const QString &key, double value)
{
    QVariant *v = this->value(key);
    if (kindOf(v) != Kind::DoubleList)
        return false;
    listData<DoubleList>(v)->append(value);
    return true;
}

bool CJIntent::appendBool(const QString &key, bool value)
{
    QVariant *v = this->value(key);
    if (kindOf(v) != Kind::BoolList)
        return false;
    listData<BoolList>(v)->append(value);
    return true;
}

int CJIntent::listSize(const QString &key) const
{
    const QVariant *v = value(key);
    switch (kindOf(v)) {
    case Kind::StringList:
        return static_cast<const QStringList *>(v->constData())->size();
    case Kind::IntList:
        return static_cast<const IntList *>(v->constData())->size();
    case Kind::DoubleList:
        return static_cast<const DoubleList *>(v->constData())->size();
    case Kind::BoolList:
        return static_cast<const BoolList *>(v->constData())->size();
    case Kind::IntentList:
        return static_cast<const JIntentList *>(v->constData())->size();
    default:
        // Sets a missing member or a single value apart from an empty list, which gives 0.
        return -1;
    }
}

namespace {

template <class L>
bool removeAt(QVariant *v, int index)
{
    L *list = listData<L>(v);
    if (index < 0 || index >= list->size())
        return false;
    // Removing the only remaining element leaves the member in place as an empty list.
    list->removeAt(index);
    return true;
}

} // namespace

bool CJIntent::removeListItem(const QString &key, int index)
{
    QVariant *v = value(key);
    switch (kindOf(v)) {
    case Kind::StringList:
        return removeAt<QStringList>(v, index);
    case Kind::IntList:
        return removeAt<IntList>(v, index);
    case Kind::DoubleList:
        return removeAt<DoubleList>(v, index);
    case Kind::BoolList:
        return removeAt<BoolList>(v, index);
    case Kind::IntentList:
        return removeAt<JIntentList>(v, index);
    default:
        return false;
    }
}

// Makes a single value the only element of a list: the integer 5 becomes IntList{5}. A member that
// is already a list, or is missing, gives false and is not touched.
bool CJIntent::toList(const QString &key)
{
    QVariant *v = value(key);
    switch (kindOf(v)) {
    case Kind::Intent: {
        // The list takes the child it replaces rather than a deep copy, which would hold a
        // reply's whole subtree twice while the member is turned.
        const JSharedPtr child = v->value<JSharedPtr>();
        remove(key);
        return adoptIntentList(key, JIntentList{child});
    }
    case Kind::Double: {
        // The value is read out before remove deletes its variant, and remove is needed because
        // setDoubleList refuses a key that still holds a Double. The cases below work the same
        // way.
        const double d = v->toDouble();
        remove(key);
        return setDoubleList(key, DoubleList{d});
    }
    case Kind::String: {
        const QString s = v->toString();
        remove(key);
        return setStringList(key, QStringList{s});
    }
    case Kind::Integer: {
        const qlonglong i = v->toLongLong();
        remove(key);
        return setIntList(key, IntList{i});
    }
    case Kind::Bool: {
        const bool b = v->toBool();
        remove(key);
        return setBoolList(key, BoolList{b});
    }
    default:
        return false;
    }
}

// Changes a scalar member's type. Content that does not parse is no failure: "abc" turned into
// LongLong gives 0 and the result is true.
bool CJIntent::convertMember(const QString &key, QVariant::Type target)
{
    QVariant *v = value(key);
    if (!v)
        return false;
    if (v->type() == target)
        return true;
    const Kind k = kindOf(v);
    if (k != Kind::Bool && k != Kind::Integer && k != Kind::Double && k != Kind::String)
        return false;
    QVariant converted;
    switch (target) {
    case QVariant::Bool:
        converted = QVariant(v->toBool());
        break;
    case QVariant::LongLong:
        converted = QVariant(v->toLongLong());
        break;
    case QVariant::Double:
        converted = QVariant(v->toDouble());
        break;
    case QVariant::String:
        converted = QVariant(v->toString());
        break;
    default:
        // An unsupported target leaves before remove, so the member keeps its old value.
        return false;
    }
    remove(key);
    m_members.insert(key, new QVariant(converted));
    return true;
}

// Compares whole names, with case; the array is built once, on the first call.
bool CJIntent::isBookkeepingKey(const QString &key)
{
    static const QString names[] = {QStringLiteral("j_id"), QStringLiteral("attachable_id"),
                                    QStringLiteral("attachable_type"), QStringLiteral("created_at"),
                                    QStringLiteral("update_at")};
    for (const QString &n : names) {
        if (key == n)
            return true;
    }
    return false;
}
