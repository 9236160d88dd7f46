#pragma once
// Reply fixtures shared with the black-box cases: tests/data/replies/<word>/<case>.xml is a
// reply body the engine may send, <case>.out the lines the command prints for it. A
// family's parameterised test runs every pair of its words; a new fixture is two files.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>

#include <cctype>

#include <string>
#include <vector>

namespace testsupport {

struct CReplyFixture
{
    std::string word;
    std::string name;
    QByteArray reply;
    QByteArray printed;
    std::string problem; // what is wrong with the pair, empty when both files were read
};

inline void PrintTo(const CReplyFixture &fixture, std::ostream *os)
{
    *os << fixture.word << "/" << fixture.name;
}

inline std::vector<CReplyFixture> replyFixtures(const std::vector<std::string> &words)
{
    std::vector<CReplyFixture> fixtures;
    for (const std::string &word : words) {
        const QDir dir(QStringLiteral(TARVO_TEST_DATA_DIR "/replies/") + QString::fromStdString(word));
        QSet<QString> names;
        for (const QFileInfo &file : dir.entryInfoList({QStringLiteral("*.xml"), QStringLiteral("*.out")}, QDir::Files))
            names.insert(file.completeBaseName());
        QStringList sorted = names.values();
        sorted.sort();
        for (const QString &name : sorted) {
            CReplyFixture fixture{word, name.toStdString(), {}, {}, {}};
            for (const auto &[suffix, into] : {std::pair{".xml", &fixture.reply}, std::pair{".out", &fixture.printed}}) {
                QFile file(dir.filePath(name + QLatin1String(suffix)));
                if (file.open(QIODevice::ReadOnly))
                    *into = file.readAll();
                else
                    fixture.problem += "cannot read " + file.fileName().toStdString() + "; ";
            }
            fixtures.push_back(fixture);
        }
        if (sorted.isEmpty())
            fixtures.push_back({word, "none", {}, {}, "no fixtures in " + dir.path().toStdString()});
    }
    return fixtures;
}

inline std::string replyFixtureName(const testing::TestParamInfo<CReplyFixture> &info)
{
    std::string name = info.param.word + "_" + info.param.name;
    for (char &c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

} // namespace testsupport
