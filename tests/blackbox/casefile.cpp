/*
 * Turns the text of a case file into an ordered list of steps and fills in ${NAME} markers.
 * parseCaseFile reads line by line and adds each entry to the section opened last, then passes the
 * whole list to expandRows, which replaces each [rows] section and the one after it by one copy
 * per row. Row values stay raw during parsing, because their cells must be split before escapes
 * are resolved. A step's entries and lines run in parallel, so anything that adds to one must add
 * to the other.
 */
#include "casefile.h"

#include <sstream>

namespace {

// Strips the carriage return too, so files with CR LF line ends parse alike. A string of blanks
// only gives an empty one.
std::string trim(const std::string &s)
{
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return std::string();
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Single-line values know \n, \t, \r, \s (a blank, for edges), \0, \xHH and \\.
std::string unescape(const std::string &s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A backslash at the very end has nothing to escape and stays as it is.
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        // Moving past the escaped character keeps it from being read again: in \\n the second
        // backslash is used up, so the result is a backslash and an n, not a line feed.
        const char c = s[++i];
        switch (c) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 's': out += ' '; break;
        case '0': out += '\0'; break;
        case 'x':
            if (i + 2 < s.size()) {
                out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
                i += 2;
            }
            break;
        default: out += c; break;
        }
    }
    return out;
}

// Only a bar with a blank on both sides separates, so "a|b" is a single cell. The result always
// has at least one cell: an empty row gives one empty string.
std::vector<std::string> splitCells(const std::string &row)
{
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
        const auto bar = row.find(" | ", start);
        // Trimmed first, unescaped second: the blank that \s stands for would otherwise be cut off
        // again at the edge of a cell.
        cells.push_back(unescape(trim(row.substr(start, bar == std::string::npos ? bar : bar - start))));
        if (bar == std::string::npos)
            return cells;
        start = bar + 3;
    }
}

// Each [rows] section becomes one copy of the section after it per row, the row's cells
// standing for ${column}; a copy carries its row's line, so a failure names the row.
bool expandRows(CaseFile &file, std::string &error)
{
    // Built aside and moved into file at the end, because rows and shape refer to elements of
    // file.steps and an error must leave that list as it was.
    std::vector<CaseStep> steps;
    for (size_t i = 0; i < file.steps.size(); ++i) {
        const CaseStep &rows = file.steps[i];
        if (rows.kind != "rows") {
            steps.push_back(rows);
            continue;
        }
        const std::string where = "rows at line " + std::to_string(rows.line) + ": ";
        if (i + 1 == file.steps.size() || file.steps[i + 1].kind == "rows") {
            error = where + "no section follows to repeat";
            return false;
        }
        const std::vector<std::string> columns = splitCells(rows.value("columns"));
        // A missing columns key also shows as one empty first cell, since splitCells never returns
        // an empty list.
        if (!rows.has("columns") || columns.empty() || columns.front().empty()) {
            error = where + "needs columns";
            return false;
        }
        // Advancing i uses up the repeated section, so it appears only as its copies: [rows] with
        // three rows before one [run] gives three run steps and nothing else.
        const CaseStep &shape = file.steps[++i];
        bool any = false;
        for (size_t e = 0; e < rows.entries.size(); ++e) {
            if (rows.entries[e].first == "columns")
                continue;
            const int lineNo = rows.lines[e];
            if (rows.entries[e].first != "row") {
                error = "line " + std::to_string(lineNo) + ": rows know only columns and row";
                return false;
            }
            const std::vector<std::string> cells = splitCells(rows.entries[e].second);
            if (cells.size() != columns.size()) {
                error = "line " + std::to_string(lineNo) + ": " + std::to_string(cells.size())
                        + " cells for " + std::to_string(columns.size()) + " columns";
                return false;
            }
            std::map<std::string, std::string> vars;
            for (size_t c = 0; c < columns.size(); ++c)
                vars[columns[c]] = cells[c];
            // The copy takes the line of its row, and so does each of its entries below; the
            // section's own lines are dropped.
            CaseStep copy{shape.kind, lineNo, {}, {}};
            // Markers are replaced in the values only; keys are copied as they are.
            for (const auto &entry : shape.entries)
                copy.entries.emplace_back(entry.first, expandVars(entry.second, vars));
            copy.lines.assign(copy.entries.size(), lineNo);
            steps.push_back(copy);
            any = true;
        }
        if (!any) {
            error = where + "has no row";
            return false;
        }
    }
    file.steps = std::move(steps);
    return true;
}

} // namespace

// The fallback counts only when the key is missing: a key written with an empty value returns the
// empty string.
std::string CaseStep::value(const std::string &key, const std::string &fallback) const
{
    std::string found = fallback;
    for (const auto &e : entries) {
        if (e.first == key)
            found = e.second;
    }
    return found;
}

bool CaseStep::has(const std::string &key) const
{
    for (const auto &e : entries) {
        if (e.first == key)
            return true;
    }
    return false;
}

std::vector<std::string> CaseStep::values(const std::string &key) const
{
    std::vector<std::string> out;
    for (const auto &e : entries) {
        if (e.first == key)
            out.push_back(e.second);
    }
    return out;
}

// Adds to out without clearing it, so the caller should pass an empty CaseFile. After a failure
// out may hold the steps read so far.
bool parseCaseFile(const std::string &text, CaseFile &out, std::string &error)
{
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    // Points into out.steps, whose elements can move when it grows; it is therefore set again
    // right after each push_back.
    CaseStep *current = nullptr;
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::string line = trim(raw);
        // A # starts a comment only as the first character of the trimmed line; later in a line it
        // belongs to the value.
        if (line.empty() || line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            out.steps.push_back(CaseStep{trim(line.substr(1, line.size() - 2)), lineNo, {}, {}});
            current = &out.steps.back();
            continue;
        }
        const auto heredoc = line.find("<<");
        const auto eq = line.find('=');
        // Whichever comes first decides: "key <<END" opens a block, while "arg = a << b" is a
        // plain value because its = stands before the <<.
        if (heredoc != std::string::npos && (eq == std::string::npos || heredoc < eq)) {
            // key <<MARK ... MARK: every line kept as written, each ended by a line feed.
            const std::string key = trim(line.substr(0, heredoc));
            const std::string mark = trim(line.substr(heredoc + 2));
            if (key.empty() || mark.empty()) {
                error = "line " + std::to_string(lineNo) + ": block needs a key and an end mark";
                return false;
            }
            std::string block;
            bool closed = false;
            while (std::getline(in, raw)) {
                ++lineNo;
                // The mark is compared trimmed, so it may be indented, while the lines of the
                // block keep their blanks and are never unescaped.
                if (trim(raw) == mark) {
                    closed = true;
                    break;
                }
                block += raw + "\n";
            }
            if (!closed) {
                error = "block '" + key + "' is not closed by " + mark;
                return false;
            }
            if (!current) {
                error = "line " + std::to_string(lineNo) + ": block outside a section";
                return false;
            }
            current->entries.emplace_back(key, block);
            // The inner loop has moved lineNo on, so a block is recorded with the line of its end
            // mark.
            current->lines.push_back(lineNo);
            continue;
        }
        if (eq == std::string::npos) {
            error = "line " + std::to_string(lineNo) + ": expected key = value";
            return false;
        }
        // Split at the first =, so "arg = a=b" gives the value "a=b".
        const std::string key = trim(line.substr(0, eq));
        // A row keeps its cells raw: they are split before each is unescaped.
        const bool raw = current && current->kind == "rows";
        const std::string value = raw ? trim(line.substr(eq + 1)) : unescape(trim(line.substr(eq + 1)));
        if (!current) {
            // Known only before the first section; after that, title is an ordinary key of its
            // section.
            if (key == "title") {
                out.title = value;
                continue;
            }
            error = "line " + std::to_string(lineNo) + ": key outside a section";
            return false;
        }
        current->entries.emplace_back(key, value);
        current->lines.push_back(lineNo);
    }
    return expandRows(out, error);
}

// Inserted values are not searched again, so a value that itself contains ${B} arrives unchanged
// and replacement cannot loop.
std::string expandVars(const std::string &text, const std::map<std::string, std::string> &vars)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 2, "${") == 0) {
            const auto end = text.find('}', i + 2);
            if (end != std::string::npos) {
                const auto it = vars.find(text.substr(i + 2, end - i - 2));
                if (it != vars.end()) {
                    out += it->second;
                    i = end + 1;
                    continue;
                }
            }
        }
        // An unknown marker gives up only its $, and the search goes on right behind it. With A=1,
        // "${X${A}}" becomes "${X1}".
        out += text[i++];
    }
    return out;
}
