#pragma once

#include <QByteArray>

namespace TarvoStandin {

// The built-in world's answer to the unattended run's "generatereports": for a request whose
// clear text is a "CJIntent" element holding the "japi" request, a written report set with
// one entry per kind the request asks for, each an HTML file. The text goes into the task's
// final reply after its header; a request of another form gets nothing.
QByteArray legacyReportData(const QByteArray &request);

} // namespace TarvoStandin
