#pragma once

#include <QHash>
#include <QImage>
#include <QString>

class QPainter;

// The advertising banner shown over the field at start: the maker's
// obstacles and where to order them. Its top-right corner stays plain, as
// the "Close" label is laid over it.
class BannerPainter {
public:
    static constexpr int kWidth = 386;
    static constexpr int kHeight = 85;

    static QImage paint(const QHash<QString, QImage>& masters);

private:
    static void paintBackground(QPainter& p);
    static void paintBunkers(QPainter& p, const QHash<QString, QImage>& masters);
    static void paintText(QPainter& p);
    static QString shopAddress();
};
