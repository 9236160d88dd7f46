#pragma once
// What a component shows about the reboot it needs: its reboot value and the text of the
// engine's reboot code, from the component's translated reboot entries in the client's
// language or, without entries, from its stored Yes or No. The update-list printers and
// the baseline printer show the same pair.

#include <QList>
#include <QString>

namespace TarvoBinary {

// One translated reboot entry of a component.
struct CUpdateRebootDetail
{
    QString m_text;
    QString m_language;
    int m_textJcode = 0;
};

struct CRebootText
{
    QString value;
    QString details;
};

// Entries in the client's language (exact comparison) are walked in order: each sets the
// value, one with a reboot code (9000 to 9004) also sets the details; no matching entry
// leaves both empty. Without entries: the stored text, and the text of 9001 for "Yes" or
// of 9000 for "No".
CRebootText rebootText(const QList<CUpdateRebootDetail> &details, const QString &rebootRequired);

} // namespace TarvoBinary
