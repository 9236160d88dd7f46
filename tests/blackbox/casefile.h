#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

// One black-box case: an ordered list of steps, each a section of the case file with its
// keys in the order written (keys may repeat, e.g. one "arg" per argument).
struct CaseStep
{
    std::string kind; // the section name: run, check, engine, fake, background, file, dir, link, hosts, sleep
    int line = 0;     // where the section starts, for messages
    std::vector<std::pair<std::string, std::string>> entries;
    std::vector<int> lines; // the line of each entry

    // The last value of key, or fallback.
    std::string value(const std::string &key, const std::string &fallback = std::string()) const;
    bool has(const std::string &key) const;
    std::vector<std::string> values(const std::string &key) const;
};

struct CaseFile
{
    std::string title;
    std::vector<CaseStep> steps;
};

// Reads a case file and repeats the section after each [rows] once per row; on a syntax
// error returns false with a message naming the line.
bool parseCaseFile(const std::string &text, CaseFile &out, std::string &error);

// Replaces ${NAME} markers from vars; unknown markers stay as written.
std::string expandVars(const std::string &text, const std::map<std::string, std::string> &vars);
