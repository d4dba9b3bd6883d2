/*
 * Turns one stored window size into the scale factors and ready-made sizes that QML binds to.
 * Nothing derived is cached: each getter computes from the width and height when read, the named
 * sizes passing through r() and then atLeast(). All properties share one notify signal, so a
 * single emission makes bindings on any of them read again.
 */
#pragma once

#include <QObject>

#include <algorithm>

// Scales the 812 × 375 design to the window: sizes by width and height, text by the width.
class ScreenUtil : public QObject {
    Q_OBJECT
    Q_PROPERTY(double sw READ sw NOTIFY changed)
    Q_PROPERTY(double sh READ sh NOTIFY changed)
    Q_PROPERTY(double r READ r NOTIFY changed)
    Q_PROPERTY(double sp READ sp NOTIFY changed)
    Q_PROPERTY(bool smallScreen READ smallScreen NOTIFY changed)
    // Sizes that follow the scale down to a floor, so a small window keeps text legible and rows tappable.
    Q_PROPERTY(double textBadge READ textBadge NOTIFY changed)
    Q_PROPERTY(double textTile READ textTile NOTIFY changed)
    Q_PROPERTY(double textBody READ textBody NOTIFY changed)
    Q_PROPERTY(double textDialogRow READ textDialogRow NOTIFY changed)
    Q_PROPERTY(double textDialogLabel READ textDialogLabel NOTIFY changed)
    Q_PROPERTY(double textSettings READ textSettings NOTIFY changed)
    Q_PROPERTY(double textDialogBody READ textDialogBody NOTIFY changed)
    Q_PROPERTY(double textDialogTitle READ textDialogTitle NOTIFY changed)
    Q_PROPERTY(double dinerTileHeight READ dinerTileHeight NOTIFY changed)
    Q_PROPERTY(double listHeaderHeight READ listHeaderHeight NOTIFY changed)
    Q_PROPERTY(double listRowHeight READ listRowHeight NOTIFY changed)
    Q_PROPERTY(double filterBarHeight READ filterBarHeight NOTIFY changed)
    Q_PROPERTY(double areaTabHeight READ areaTabHeight NOTIFY changed)
    Q_PROPERTY(double areaColumnWidth READ areaColumnWidth NOTIFY changed)
    Q_PROPERTY(double areaRailWidth READ areaRailWidth NOTIFY changed)
    Q_PROPERTY(double dinersColumnWidth READ dinersColumnWidth NOTIFY changed)
    Q_PROPERTY(double cartPanelWidth READ cartPanelWidth NOTIFY changed)
    Q_PROPERTY(double dialogWidthXs READ dialogWidthXs NOTIFY changed)
    Q_PROPERTY(double dialogWidthS READ dialogWidthS NOTIFY changed)
    Q_PROPERTY(double dialogWidthM READ dialogWidthM NOTIFY changed)
    Q_PROPERTY(double dialogWidthL READ dialogWidthL NOTIFY changed)
    Q_PROPERTY(double dialogWidthXl READ dialogWidthXl NOTIFY changed)

public:
    // These divide the window's size, so a window of exactly 812 × 375 has a scale of 1 both ways.
    static constexpr double kDesignWidth = 812;
    static constexpr double kDesignHeight = 375;

    static ScreenUtil& instance();

    void setSize(double width, double height);
    double sw() const { return m_width / kDesignWidth; }
    double sh() const { return m_height / kDesignHeight; }
    // The smaller ratio wins, so a design-sized box scaled by it fits both ways: 1500 × 1000 gives
    // about 1.85 across and 2.67 down, hence 1.85.
    double r() const { return sw() < sh() ? sw() : sh(); }
    // Ignores the height: at 1624 × 375 this is 2 while r() stays 1.
    double sp() const { return sw(); }
    bool smallScreen() const;

    // Text: table badges and tiles, page text, dialog rows and labels, settings, dialog text and titles.
    double textBadge() const { return atLeast(10, 5.5); }
    // Like the other named text sizes it follows r(), not sp(), so widening a low window does not
    // enlarge it.
    double textTile() const { return atLeast(11, 6.5); }
    double textBody() const { return atLeast(13, 7); }
    double textDialogRow() const { return atLeast(13, 7.5); }
    double textDialogLabel() const { return atLeast(13, 8); }
    double textSettings() const { return atLeast(14, 7); }
    double textDialogBody() const { return atLeast(14, 8); }
    double textDialogTitle() const { return atLeast(15, 9); }
    // Rows and tiles: diner tiles, list headers, list rows, filter bars, area tabs.
    double dinerTileHeight() const { return atLeast(30, 19); }
    double listHeaderHeight() const { return atLeast(32, 18); }
    double listRowHeight() const { return atLeast(34, 19); }
    double filterBarHeight() const { return atLeast(36, 20); }
    double areaTabHeight() const { return atLeast(40, 24); }
    // Columns and panels.
    double areaColumnWidth() const { return atLeast(64, 50); }
    double areaRailWidth() const { return atLeast(72, 56); }
    double dinersColumnWidth() const { return atLeast(170, 150); }
    // With a factor this close to its floor, the panel starts growing at a scale of about 1.07,
    // long before body text does at about 1.86.
    double cartPanelWidth() const { return atLeast(320, 300); }
    // Dialog cards, narrowest first.
    double dialogWidthXs() const { return atLeast(320, 190); }
    // Shares its floor with dialogWidthXs(), so both are 320 wide until the scale passes 1.6 (320
    // / 200).
    double dialogWidthS() const { return atLeast(320, 200); }
    double dialogWidthM() const { return atLeast(340, 210); }
    double dialogWidthL() const { return atLeast(360, 230); }
    double dialogWidthXl() const { return atLeast(380, 240); }

Q_SIGNALS:
    void changed();

private:
    // The floor holds until r() exceeds floor / factor. For textBody() at 1500 × 1000, 7 × 1.847
    // is about 12.9, so 13 is returned.
    double atLeast(double floor, double factor) const { return std::max(floor, factor * r()); }

    // A non-zero starting size gives bindings read before the first setSize() usable scales
    // instead of zeros and bare floors.
    double m_width = 1500;
    double m_height = 1000;
};
