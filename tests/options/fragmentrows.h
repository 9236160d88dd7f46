#pragma once
// Table runner for the options that build a request fragment.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "optiontestsupport.h"

namespace optiontest {

struct CFragmentRow {
    const char *name;
    const char *command;  // the settings record's command word during the parse
    QStringList words;
    int code;             // 0: accepted
    const char *message;  // the failure's text
    const char *xml;      // the fragment after an accepted parse; "null" for none
    QStringList left;     // words the option leaves
};

// A fresh option per row; a failed parse must leave no fragment behind.
template <typename Option>
void runFragmentRows(const std::function<Option *()> &make, const std::vector<CFragmentRow> &rows,
                     const std::function<void(const CFragmentRow &, Option &)> &extra = {})
{
    for (const CFragmentRow &row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<Option> option(make());
        CSessionSettings settings;
        settings.command = QString::fromUtf8(row.command);
        const CParseResult result = parseWords(*option, row.words, settings);
        EXPECT_EQ(result.code, row.code);
        EXPECT_EQ(result.message, QString::fromUtf8(row.message));
        if (row.code == 0) {
            const QString expected = QString::fromUtf8(row.xml) == QLatin1String("null")
                                         ? QStringLiteral("null")
                                         : canonicalXml(QString::fromUtf8(row.xml));
            EXPECT_EQ(fragmentXml(result.value), expected);
        } else {
            EXPECT_TRUE(result.value.isNull());
        }
        EXPECT_EQ(result.left, row.left);
        if (extra)
            extra(row, *option);
    }
}

}  // namespace optiontest
