#pragma once

#include <string>
#include <vector>

// The stand-in engine's scenario folder of a case, made from its [engine] section.
namespace enginefolder {

struct Request
{
    std::string scenario;             // scenario.json as written in the case; may be empty
    std::string source;               // a folder of reply files (and maybe scenario.json), or empty
    std::vector<std::string> replies; // "METHOD /path | file", in the order written
};

// Makes folder afresh: the source folder's files, scenario.json (the case's text, else the
// source's, else "{}") with a route per reply key before its own routes; a route named by
// several keys answers with their files in turn. A relative file name is taken from the
// source folder.
bool make(const std::string &folder, const Request &request, std::string &error);

} // namespace enginefolder
