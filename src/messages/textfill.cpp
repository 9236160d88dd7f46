#include "messages/textfill.h"

#include <QVector>

#include <algorithm>

namespace {

// A marker as QString::arg reads it: "%", an optional "L", one or two digits.
struct CMarker
{
    int start;
    int length;
    int number;
};

QVector<CMarker> findMarkers(const QString &text)
{
    QVector<CMarker> markers;
    const int size = text.size();
    int i = 0;
    while (i < size) {
        if (text.at(i) != QLatin1Char('%')) {
            ++i;
            continue;
        }
        const int start = i++;
        if (i < size && text.at(i) == QLatin1Char('L'))
            ++i;
        if (i >= size || !text.at(i).isDigit())
            continue;
        int number = text.at(i++).digitValue();
        if (i < size && text.at(i).isDigit())
            number = number * 10 + text.at(i++).digitValue();
        markers.append({start, i - start, number});
    }
    return markers;
}

} // namespace

QString fillPlaceholders(const QString &text, const QStringList &values)
{
    const QVector<CMarker> markers = findMarkers(text);
    if (markers.isEmpty() || values.isEmpty())
        return text;

    // Successive arg calls give the first value to the lowest marker present, the next
    // value to the next lowest, and so on; rank the numbers the same way.
    QVector<int> numbers;
    for (const CMarker &marker : markers)
        numbers.append(marker.number);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());

    QString result;
    result.reserve(text.size());
    int copied = 0;
    for (const CMarker &marker : markers) {
        const int rank = int(std::lower_bound(numbers.begin(), numbers.end(), marker.number) - numbers.begin());
        if (rank >= values.size())
            continue;
        result += text.midRef(copied, marker.start - copied);
        result += values.at(rank);
        copied = marker.start + marker.length;
    }
    result += text.midRef(copied);
    return result;
}
