#pragma once
// "baselines" of the add command: local, UNC and FTP locations with their credentials,
// and at most one remote HTTP baseline described by attribute words.

#include <QList>

#include "options/options.h"

namespace TarvoBinary {

// One baseline location as the option holds it.
struct CAddBaselineLocation {
    QString uri;
    QString user;
    QString password;
    QString locationType;  // "LOCAL", "UNC" or "FTP", set by checkLocationCredentials
    QString uncUser;
    QString uncPassword;
};

class CAddBaselinesOption : public CBaseOption
{
public:
    CAddBaselinesOption();
    ~CAddBaselinesOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;

    static QString locationType(const QString &location);
    // Types each location and completes its credentials from the attribute words;
    // error 97 for a UNC or FTP location left without them.
    void checkLocationCredentials();
    void buildIntent();

    QList<CAddBaselineLocation *> m_locations;
    // The attribute words: the remote baseline and the default credentials.
    QString m_type;
    QString m_bundle;
    QString m_saveLocation;
    QString m_filterOs;
    QString m_user;
    QString m_password;
    QString m_uncUser;
    QString m_uncPassword;

private:
    void parseAttributes(QStringList &args);
    void parseLocations(QStringList &args);
    void takeAttribute(const QString &key, const QString &value);
    void takeSaveLocation(const QString &value);
    void takeFilterOs(const QString &value);
};

}  // namespace TarvoBinary
