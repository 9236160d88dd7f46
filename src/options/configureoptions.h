#pragma once
// The three actions of "configure": export, import and show a baseline's component
// configuration.

#include "options/options.h"

namespace TarvoBinary {

// Export and import read the same key=value words into the same members and differ in
// their extra key, the folder check and the word sent for "all components".
class CConfigureComponentOption : public CBaseOption
{
public:
    ~CConfigureComponentOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;

    // The "japi" fragment with "folderPath", "compId" and "baseline_location".
    virtual void buildIntent();

    QString m_dir;
    QString m_baseline;
    QString m_component;

protected:
    CConfigureComponentOption(OptionId id, const QString &allComponents);
    // A key this option alone takes; the value as typed.
    virtual bool takeOwnKey(const QString &key, const QString &value);
    virtual QStringList ownKeyPrefixes() const;
    // Checks of the folder once every word is read.
    virtual void checkFolder();

private:
    void readValues(QStringList &args);

    QString m_allComponents;
};

class CConfigureComponentExportOption : public CConfigureComponentOption
{
public:
    CConfigureComponentExportOption();
    explicit CConfigureComponentExportOption(const QString &word);
    ~CConfigureComponentExportOption() override;
    void buildIntent() override;

    // Held as typed; the engine is not sent it.
    QString m_includeCredentials;

protected:
    bool takeOwnKey(const QString &key, const QString &value) override;
    QStringList ownKeyPrefixes() const override;
    void checkFolder() override;
};

class CConfigureComponentImportOption : public CConfigureComponentOption
{
public:
    CConfigureComponentImportOption();
    explicit CConfigureComponentImportOption(const QString &word);
    ~CConfigureComponentImportOption() override;
};

class CConfigureComponentShowOption : public CBaseOption
{
public:
    CConfigureComponentShowOption();
    explicit CConfigureComponentShowOption(const QString &word);
    ~CConfigureComponentShowOption() override;
    void parse(QStringList &args, CSessionSettings &settings) override;
    void buildIntent();

    QString m_baselineLocation;
    QString m_component;

private:
    void parseShowValues(QStringList &args);
};

}  // namespace TarvoBinary
