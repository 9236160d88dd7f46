#pragma once

#include <QByteArray>

namespace TarvoStandin {

// The built-in world's baselines for getbaselines' "index" and "getdata" (the listing
// family tells them from getnodes'). A bare index request (no baseline named) finds
// nothing; an index request naming baselines gets the locations form, with a local, an
// "ftp" and an "http" baseline and a location that holds none yet; "getdata" gets one
// detailed baseline and the install sets saved on two nodes.
QByteArray baselineData(bool details, const QByteArray &request);

} // namespace TarvoStandin
