#pragma once

// The rows from which CTARVOStrings fills its tables; the rows themselves are generated
// into cataloguetexts.cpp. Only the catalogue's own units include this header.

namespace TarvoBinary {

enum class CatalogueKind { Error, Warning, Info };

// One piece of a text joined from several: translated pieces carry words, the others
// (indentation, a lone line break) are joined as they are.
struct CCataloguePiece
{
    const char *text;
    bool translate;
};

// A text is either one literal (text) or a list of pieces ended by a null text (pieces).
struct CCatalogueRow
{
    CatalogueKind kind;
    int number;
    const char *text;
    const CCataloguePiece *pieces;
};

extern const CCatalogueRow g_catalogueRows[];
extern const int g_catalogueRowCount;

} // namespace TarvoBinary
