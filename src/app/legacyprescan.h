#pragma once
// The first pass over the command line: it looks at every word, bare words included,
// for the switches of the legacy syntax and a few engine flags, and collects the words
// that the top-level options are offered afterwards.

#include <QString>
#include <QStringList>

class CSessionSettings;

namespace TarvoBinary {

class CLegacyCommandOptions;

class CLegacyPreScan
{
public:
    CLegacyPreScan(CSessionSettings &settings, QString &legacyMode, CLegacyCommandOptions &executor);

    // words: the arguments after the program path, as typed.
    void run(const QStringList &words);

    // The words left for the options, in command-line order.
    QStringList m_wordList;
    // The word that stopped the scan; empty when none did.
    QString m_rejectedWord;
    bool m_reportWordSeen;
    bool m_reportDirSeen;
    QString m_vcenterHost;
    QString m_vcenterUser;
    QString m_vcenterPassword;

private:
    enum class Turn { Next, Stop };
    struct CRule;
    static const CRule kRules[];

    // The next argument unchanged, empty past the end.
    QString nextWord(int index) const;
    void clearExpressInstall();

    Turn takeSilent(const CRule &rule, int &index);
    Turn takeExpressInstall(const CRule &rule, int &index);
    Turn takeUseLocation(const CRule &rule, int &index);
    Turn takeImportConfiguration(const CRule &rule, int &index);
    Turn takeReport(const CRule &rule, int &index);
    Turn takeReportDir(const CRule &rule, int &index);
    Turn takeVcenter(const CRule &rule, int &index);
    Turn takeEngineFlag(const CRule &rule, int &index);
    Turn takeFtpPort(const CRule &rule, int &index);

    CSessionSettings &m_settings;
    QString &m_legacyMode;
    CLegacyCommandOptions &m_executor;
    QStringList m_words;
};

}  // namespace TarvoBinary
