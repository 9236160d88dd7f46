#pragma once
// Table runner for the options that fill one text field of the settings record.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "optiontestsupport.h"

namespace optiontest {

struct CValueRow {
    const char *name;
    QStringList words;
    int code;             // 0: accepted
    const char *message;  // the failure's text
    const char *stored;   // the field after an accepted parse
    QStringList left;     // words the option leaves
};

// On a failure the field must keep its earlier (default) value.
inline void runValueRows(const std::function<TarvoBinary::CBaseOption *()> &make,
                         QString CSessionSettings::*field, const std::vector<CValueRow> &rows)
{
    for (const CValueRow &row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<TarvoBinary::CBaseOption> option(make());
        CSessionSettings settings;
        const CSessionSettings defaults;
        const CParseResult result = parseWords(*option, row.words, settings);
        EXPECT_EQ(result.code, row.code);
        if (row.code != 0) {
            EXPECT_EQ(result.message, QString::fromUtf8(row.message));
            EXPECT_EQ(settings.*field, defaults.*field);
        } else {
            EXPECT_EQ(settings.*field, QString::fromUtf8(row.stored));
        }
        EXPECT_EQ(result.left, row.left);
        EXPECT_TRUE(result.value.isNull());
    }
}

}  // namespace optiontest
