#pragma once
// What the getbaselines readers keep of the engine's replies: plain values, nothing
// points back into a reply tree.

#include <QList>
#include <QString>
#include <QStringList>

#include "commands/reboottext.h"

namespace TarvoBinary {

// One component of a baseline's component list.
struct CBaselineComponent
{
    QString m_fileName;
    QString m_packageName;
    QString m_version;
    QString m_productType;
    QString m_productSubtype;
    QString m_criticality;
    QString m_platform;
    QString m_rebootRequired; // "Yes" or "No"
    QString m_status;
    bool m_configRequired = false;
    bool m_isConfigured = false;
    QList<CUpdateRebootDetail> m_rebootDetails;
};

// One baseline, or one location that holds no baselines yet.
struct CBaselineRecord
{
    QString location;
    bool locationOnly = false;
    QString name;
    QString version;
    bool hasDetails = false;
    QString languages;
    QStringList operatingSystems;
    QList<CBaselineComponent> availableComponents;
    QList<CBaselineComponent> sigfileMissingComponents;
    QList<CBaselineComponent> signatureInvalidComponents;
    QList<CBaselineComponent> infoMissingComponents;
    QList<CBaselineComponent> processingFailedComponents;
    QString locationType;
    // The full address of a baseline on an "ftp" or "http" location; empty otherwise.
    QString url;
};

struct CWebBaselineRecord
{
    QString name;
    QString bundleFileName;
    QString version;
    QString releaseDate;
};

// An install set saved on a node's management processor.
struct CInstallSet
{
    QString m_id;
    QString m_name;
    QString m_description;
    QString m_date;
    QString m_size;
    QString m_isRecoverySet; // "Yes" or "No"
    QString m_uri;
};

struct CInstallSetNode
{
    QString m_ip;
    QString m_nodeName;
    QString m_type;
    QList<CInstallSet> m_installSets;
};

// A baseline on an "ftp" or "http" location, in any letter case: listed by its full address.
inline bool isRemoteLocationType(const QString &type)
{
    return type.compare(QLatin1String("ftp"), Qt::CaseInsensitive) == 0
        || type.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
}

} // namespace TarvoBinary
