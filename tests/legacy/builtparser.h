#pragma once

#include "legacy/legacyoptions.h"

// A parser with its tables and categories built, as the controller has it before a parse.
struct CBuiltParser : TarvoBinary::CLegacyOptions
{
    CBuiltParser()
    {
        buildOptionTables();
        buildOptionCategories();
    }
};
