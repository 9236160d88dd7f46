#pragma once

#include <string>

// What the stand-in engine recorded: one JSON line per request (method, path, body and,
// for a payload stub, the deciphered "payload" or a "payload_error").
namespace requestlog {

// True when the two XML texts hold the same tree, the order of sibling elements and of
// attributes aside; text between elements that is only blanks does not count. A text
// that is no XML fails with a message in error.
bool sameXmlTree(const std::string &expected, const std::string &actual, std::string &error);

// "METHOD /path": "*" stands for one path segment, letters compare in any case.
bool requestMatches(const std::string &pattern, const std::string &method, const std::string &path);

enum class Part { None, Body, Payload };

// Checks the record file's lines for a request matching pattern and, unless part is None,
// whose body or deciphered payload is the tree of expectedXml. On failure error says what
// was recorded instead.
bool findRequest(const std::string &recordText, const std::string &pattern, Part part,
                 const std::string &expectedXml, std::string &error);

// Checks the record file's lines for requests matching the patterns (one "METHOD /path" a
// line, blank lines aside) one right after the other, nothing recorded between them. On
// failure error lists the recorded requests.
bool findSequence(const std::string &recordText, const std::string &patternLines, std::string &error);

} // namespace requestlog
