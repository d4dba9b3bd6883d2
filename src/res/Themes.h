#pragma once

#include <QColor>
#include <QObject>
#include <QVariantList>

// The light and dark themes; the mode follows the system. Every colour a view draws in is one of these
// tokens, named for its role.
class Themes : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor card READ card NOTIFY changed)
    Q_PROPERTY(QColor appBar READ appBar NOTIFY changed)
    Q_PROPERTY(QColor divider READ divider NOTIFY changed)
    Q_PROPERTY(QColor focus READ focus NOTIFY changed)
    Q_PROPERTY(QColor text READ text NOTIFY changed)
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY changed)
    Q_PROPERTY(QColor muted READ muted NOTIFY changed)
    Q_PROPERTY(QColor faint READ faint NOTIFY changed)
    Q_PROPERTY(QColor textOnPrimary READ textOnPrimary CONSTANT)
    Q_PROPERTY(QColor primarySoft READ primarySoft NOTIFY changed)
    Q_PROPERTY(QColor chip READ chip NOTIFY changed)
    Q_PROPERTY(QColor danger READ danger NOTIFY changed)
    Q_PROPERTY(QColor dangerSoft READ dangerSoft NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor accentSoft READ accentSoft NOTIFY changed)
    Q_PROPERTY(QColor brandColor READ brandColor CONSTANT)
    // The kit (dialogs, key/value grid, calendar) keeps its light look in both modes.
    Q_PROPERTY(QColor kitSurface READ kitSurface NOTIFY changed)
    Q_PROPERTY(QColor kitText READ kitText NOTIFY changed)
    Q_PROPERTY(QColor kitContent READ kitContent NOTIFY changed)
    Q_PROPERTY(QColor kitAction READ kitAction NOTIFY changed)
    Q_PROPERTY(QColor kitBand READ kitBand NOTIFY changed)
    Q_PROPERTY(QColor kitDivider READ kitDivider NOTIFY changed)
    Q_PROPERTY(QColor hint READ hint NOTIFY changed)
    // Feedback and status marks.
    Q_PROPERTY(QColor success READ success NOTIFY changed)
    Q_PROPERTY(QColor failure READ failure NOTIFY changed)
    Q_PROPERTY(QColor alert READ alert NOTIFY changed)
    Q_PROPERTY(QColor notice READ notice NOTIFY changed)
    Q_PROPERTY(QColor badge READ badge NOTIFY changed)
    Q_PROPERTY(QColor statusSuccess READ statusSuccess NOTIFY changed)
    Q_PROPERTY(QColor statusWarning READ statusWarning NOTIFY changed)
    Q_PROPERTY(QColor statusDanger READ statusDanger NOTIFY changed)
    Q_PROPERTY(QVariantList rankColors READ rankColors NOTIFY changed)
    // Overlays, toasts and what lies on them.
    Q_PROPERTY(QColor noFill READ noFill CONSTANT)
    Q_PROPERTY(QColor overlayScrim READ overlayScrim NOTIFY changed)
    Q_PROPERTY(QColor loadingScrim READ loadingScrim NOTIFY changed)
    Q_PROPERTY(QColor passwordScrim READ passwordScrim NOTIFY changed)
    Q_PROPERTY(QColor loadingCard READ loadingCard NOTIFY changed)
    Q_PROPERTY(QColor loadingCancel READ loadingCancel NOTIFY changed)
    Q_PROPERTY(QColor toastCard READ toastCard NOTIFY changed)
    Q_PROPERTY(QColor textOnDark READ textOnDark NOTIFY changed)
    // Surfaces of the pages.
    Q_PROPERTY(QColor pageBackdrop READ pageBackdrop NOTIFY changed)
    Q_PROPERTY(QColor insetPanel READ insetPanel NOTIFY changed)
    Q_PROPERTY(QColor settingsBackdrop READ settingsBackdrop NOTIFY changed)
    Q_PROPERTY(QColor summaryPanel READ summaryPanel NOTIFY changed)
    Q_PROPERTY(QColor keyFill READ keyFill NOTIFY changed)
    Q_PROPERTY(QColor paperBackdrop READ paperBackdrop NOTIFY changed)
    Q_PROPERTY(QColor emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(QColor menuTint READ menuTint NOTIFY changed)
    Q_PROPERTY(QColor menuTintOnLight READ menuTintOnLight NOTIFY changed)
    Q_PROPERTY(QColor menuBarLight READ menuBarLight NOTIFY changed)
    Q_PROPERTY(QColor menuBarEdge READ menuBarEdge NOTIFY changed)
    // The line charts.
    Q_PROPERTY(QColor chartTip READ chartTip NOTIFY changed)
    Q_PROPERTY(QColor chartTipBorder READ chartTipBorder NOTIFY changed)
    Q_PROPERTY(QColor chartTipText READ chartTipText NOTIFY changed)
    Q_PROPERTY(QColor chartAmount READ chartAmount NOTIFY changed)
    Q_PROPERTY(QColor chartCount READ chartCount NOTIFY changed)
    Q_PROPERTY(QVariantList chartAmountFill READ chartAmountFill NOTIFY changed)
    Q_PROPERTY(QVariantList chartCountFill READ chartCountFill NOTIFY changed)
    // Single pages: the mode choice, the scanner, the QR codes, the template drop, the login.
    Q_PROPERTY(QColor modeCard READ modeCard NOTIFY changed)
    Q_PROPERTY(QColor modeTitle READ modeTitle NOTIFY changed)
    Q_PROPERTY(QColor modeText READ modeText NOTIFY changed)
    Q_PROPERTY(QColor modeTable READ modeTable NOTIFY changed)
    Q_PROPERTY(QColor modeCounter READ modeCounter NOTIFY changed)
    Q_PROPERTY(QColor cameraBackdrop READ cameraBackdrop NOTIFY changed)
    Q_PROPERTY(QColor scanFrame READ scanFrame NOTIFY changed)
    Q_PROPERTY(QColor qrBacking READ qrBacking NOTIFY changed)
    Q_PROPERTY(QColor dropTarget READ dropTarget NOTIFY changed)
    Q_PROPERTY(QColor dropTargetActive READ dropTargetActive NOTIFY changed)
    Q_PROPERTY(QColor loginBrand READ loginBrand NOTIFY changed)
    Q_PROPERTY(QColor checkboxOff READ checkboxOff NOTIFY changed)
    Q_PROPERTY(QColor buttonIcon READ buttonIcon NOTIFY changed)
    Q_PROPERTY(QColor passwordPlace READ passwordPlace NOTIFY changed)
    Q_PROPERTY(QColor link READ link NOTIFY changed)
    Q_PROPERTY(int headlineLargeSize READ headlineLargeSize CONSTANT)
    Q_PROPERTY(int headlineMediumSize READ headlineMediumSize CONSTANT)
    Q_PROPERTY(int headlineWeight READ headlineWeight CONSTANT)

public:
    static Themes& instance();

    bool dark() const { return m_dark; }
    QColor primary() const { return QColor(0x00, 0x5A, 0xE0); }
    QColor background() const { return m_dark ? QColor(0x1F, 0x1F, 0x1F) : QColor(Qt::white); }
    QColor card() const { return m_dark ? QColor(Qt::black) : QColor(Qt::white); }
    QColor appBar() const { return m_dark ? QColor(0x1F, 0x1F, 0x1F) : QColor(0xF5, 0xF4, 0xF4); }
    QColor divider() const { return m_dark ? QColor(255, 255, 255, 31) : QColor(0, 0, 0, 31); }
    QColor focus() const { return m_dark ? QColor(255, 255, 255, 31) : QColor(Qt::white); }
    QColor text() const { return m_dark ? QColor(Qt::white) : QColor(Qt::black); }
    QColor secondaryText() const { return m_dark ? QColor(0xC9, 0xCD, 0xD4) : QColor(0x4E, 0x59, 0x69); }
    // Captions, hints and struck-out prices.
    QColor muted() const { return m_dark ? QColor(0xA9, 0xAE, 0xB8) : QColor(0x86, 0x90, 0x9C); }
    // Marks that do nothing or stand in for a missing picture.
    QColor faint() const { return m_dark ? QColor(0x6B, 0x6F, 0x76) : QColor(0xC9, 0xCD, 0xD4); }
    // Text on the strong fills (primary, danger).
    QColor textOnPrimary() const { return QColor(Qt::white); }
    // Tag behind primary text; stays light in the dark, where primary text on a dark tint is unreadable.
    QColor primarySoft() const { return m_dark ? QColor(0xC6, 0xDC, 0xFF) : QColor(0xE8, 0xF3, 0xFF); }
    // Unselected tiles, chips and tabs (selected ones take primary).
    QColor chip() const { return m_dark ? QColor(0x2E, 0x2E, 0x30) : QColor(0xF2, 0xF3, 0xF5); }
    // Prices to pay and destructive actions.
    QColor danger() const { return m_dark ? QColor(0xF7, 0x69, 0x65) : QColor(0xF5, 0x3F, 0x3F); }
    QColor dangerSoft() const { return m_dark ? QColor(0x4D, 0x1F, 0x1F) : QColor(0xFF, 0xEC, 0xE8); }
    // Member prices and balances.
    QColor accent() const { return m_dark ? QColor(0xFF, 0x9A, 0x2E) : QColor(0xFF, 0x7D, 0x00); }
    QColor accentSoft() const { return m_dark ? QColor(0x3D, 0x2A, 0x12) : QColor(0xFF, 0xF7, 0xE8); }
    QColor brandColor() const { return QColor(Qt::red); }

    // Each token below names its light colour, then its dark one; where the two are equal the colour does
    // not follow the mode.
    QColor kitSurface() const { return tone(QColor(Qt::white), QColor(Qt::white)); }
    // Titles, values, the assist action and the calendar's days.
    QColor kitText() const { return tone(QColor(0x22, 0x22, 0x22), QColor(0x22, 0x22, 0x22)); }
    // Messages.
    QColor kitContent() const { return tone(QColor(0x66, 0x66, 0x66), QColor(0x66, 0x66, 0x66)); }
    // The main action and the calendar's chosen days.
    QColor kitAction() const { return tone(QColor(0x09, 0x84, 0xF9), QColor(0x09, 0x84, 0xF9)); }
    // The calendar's range band: the action colour lightened on white, opaque so overlapping pieces show
    // no seams.
    QColor kitBand() const;
    QColor kitDivider() const { return tone(QColor(0xF0, 0xF0, 0xF0, 0xF0), QColor(0xF0, 0xF0, 0xF0, 0xF0)); }
    // Keys, weekdays, version lines and input icons that keep one grey.
    QColor hint() const { return tone(QColor(0x99, 0x99, 0x99), QColor(0x99, 0x99, 0x99)); }

    // Success toasts and snack bars.
    QColor success() const { return tone(QColor(0x4C, 0xAF, 0x50), QColor(0x4C, 0xAF, 0x50)); }
    // The failure mark of a toast.
    QColor failure() const { return tone(QColor(0xF5, 0x3F, 0x3F), QColor(0xF5, 0x3F, 0x3F)); }
    // Snack bars that report a failure; a page that could not load.
    QColor alert() const { return tone(QColor(Qt::red), QColor(Qt::red)); }
    // Snack bars that ask for attention without a failure.
    QColor notice() const { return tone(QColor(0xFF, 0x98, 0x00), QColor(0xFF, 0x98, 0x00)); }
    // The dot beside the version.
    QColor badge() const { return tone(QColor(Qt::red), QColor(Qt::red)); }
    // Tags, badges and marks of a state: paid or printed, pending, unpaid or failed.
    QColor statusSuccess() const { return tone(QColor(0x43, 0xA0, 0x47), QColor(0x43, 0xA0, 0x47)); }
    QColor statusWarning() const { return tone(QColor(0xFB, 0x8C, 0x00), QColor(0xFB, 0x8C, 0x00)); }
    QColor statusDanger() const { return tone(QColor(0xE5, 0x39, 0x35), QColor(0xE5, 0x39, 0x35)); }
    // The first three of a ranking.
    QVariantList rankColors() const;

    QColor noFill() const { return QColor(Qt::transparent); }
    QColor overlayScrim() const { return tone(QColor(0, 0, 0, 0x66), QColor(0, 0, 0, 0x66)); }
    // Lighter: a progress overlay only holds the screen for a moment.
    QColor loadingScrim() const { return tone(QColor(0, 0, 0, 0x33), QColor(0, 0, 0, 0x33)); }
    // Darker: nothing of the screen should distract from the password.
    QColor passwordScrim() const { return tone(QColor(0, 0, 0, 0xCC), QColor(0, 0, 0, 0xCC)); }
    QColor loadingCard() const {
        return tone(QColor(0x22, 0x22, 0x22, 0xE6), QColor(0x22, 0x22, 0x22, 0xE6));
    }
    QColor loadingCancel() const { return tone(QColor(0xFA, 0x3F, 0x3F), QColor(0xFA, 0x3F, 0x3F)); }
    // Toasts and the page loading card.
    QColor toastCard() const { return tone(QColor(0x22, 0x22, 0x22), QColor(0x22, 0x22, 0x22)); }
    // Text and marks on the dark cards, the camera picture and the summary panels.
    QColor textOnDark() const { return tone(QColor(Qt::white), QColor(Qt::white)); }

    // Behind the cards of the checkout.
    QColor pageBackdrop() const { return tone(QColor(0xF2, 0xF3, 0xF5), QColor(0x1F, 0x1F, 0x1F)); }
    // A panel set into a card (the discount breakdown).
    QColor insetPanel() const { return tone(QColor(0xF7, 0xF8, 0xFA), QColor(0x1F, 0x1F, 0x1F)); }
    QColor settingsBackdrop() const { return tone(QColor(0xF2, 0xF3, 0xF5), QColor(0x2A, 0x2A, 0x2A)); }
    // The checkout's order header and member area.
    QColor summaryPanel() const { return tone(QColor(0x2B, 0x2F, 0x3A), QColor(0x2B, 0x2F, 0x3A)); }
    // The keys of a numeric keypad.
    QColor keyFill() const { return tone(QColor(0xF2, 0xF3, 0xF5), QColor(0xF2, 0xF3, 0xF5)); }
    // Around a ticket preview, so the white paper stands out.
    QColor paperBackdrop() const { return tone(QColor(0xEE, 0xEE, 0xEE), QColor(0xEE, 0xEE, 0xEE)); }
    QColor emptyText() const { return tone(QColor(0x1F, 0x1F, 0x1F), QColor(Qt::white)); }
    // Menu entries on the app's own background, and on the bottom bar, which stays light.
    QColor menuTint() const { return tone(QColor(0x0B, 0x0B, 0x0B), QColor(Qt::white)); }
    QColor menuTintOnLight() const { return tone(QColor(0x0B, 0x0B, 0x0B), QColor(0x0B, 0x0B, 0x0B)); }
    QColor menuBarLight() const { return tone(QColor(Qt::white), QColor(Qt::white)); }
    QColor menuBarEdge() const { return tone(QColor(0, 0, 0, 0x14), QColor(0, 0, 0, 0x14)); }

    QColor chartTip() const { return tone(QColor(Qt::white), QColor(Qt::white)); }
    QColor chartTipBorder() const { return tone(QColor(0xD6, 0xD6, 0xD6), QColor(0xD6, 0xD6, 0xD6)); }
    QColor chartTipText() const { return tone(QColor(0x4A, 0x4A, 0x4A), QColor(0x4A, 0x4A, 0x4A)); }
    QColor chartAmount() const { return tone(QColor(0x29, 0x62, 0xFF), QColor(0x29, 0x62, 0xFF)); }
    QColor chartCount() const { return tone(QColor(0x43, 0xA0, 0x47), QColor(0x43, 0xA0, 0x47)); }
    // The area under a curve: its line colour fading from 30 % to 1 %.
    QVariantList chartAmountFill() const { return areaFill(chartAmount()); }
    QVariantList chartCountFill() const { return areaFill(chartCount()); }

    QColor modeCard() const { return tone(QColor(Qt::white), QColor(Qt::white)); }
    QColor modeTitle() const { return tone(QColor(0x1F, 0x1F, 0x1F), QColor(0x1F, 0x1F, 0x1F)); }
    QColor modeText() const { return tone(QColor(0x59, 0x59, 0x59), QColor(0x59, 0x59, 0x59)); }
    // Dine-in and counter service, on their cards and their halves of the background.
    QColor modeTable() const { return tone(QColor(0x1E, 0x6F, 0xFF), QColor(0x1E, 0x6F, 0xFF)); }
    QColor modeCounter() const { return tone(QColor(0xF5, 0x45, 0x3F), QColor(0xF5, 0x45, 0x3F)); }
    // Behind the camera picture, before it comes.
    QColor cameraBackdrop() const { return tone(QColor(Qt::black), QColor(Qt::black)); }
    QColor scanFrame() const { return tone(QColor(Qt::white), QColor(Qt::white)); }
    // Behind a QR code: a scanner needs its light margin in both modes.
    QColor qrBacking() const { return tone(QColor(Qt::white), QColor(Qt::white)); }
    QColor dropTarget() const { return tone(QColor(0xEE, 0xF3, 0xFB), QColor(0xEE, 0xF3, 0xFB)); }
    // A drop target while something is dragged over it.
    QColor dropTargetActive() const { return tone(QColor(0xCF, 0xE0, 0xFA), QColor(0xCF, 0xE0, 0xFA)); }
    // The login's brand panel and its checked box.
    QColor loginBrand() const { return tone(QColor(0x00, 0x5B, 0xE0), QColor(0x00, 0x5B, 0xE0)); }
    QColor checkboxOff() const { return tone(QColor(0xAA, 0xAA, 0xAA), QColor(0xAA, 0xAA, 0xAA)); }
    // An icon drawn on a default button.
    QColor buttonIcon() const { return tone(QColor(0x22, 0x22, 0x22), QColor(0x22, 0x22, 0x22)); }
    // The outline of one place of the safe password.
    QColor passwordPlace() const { return tone(QColor(0xCC, 0xCC, 0xCC), QColor(0xCC, 0xCC, 0xCC)); }
    QColor link() const { return tone(QColor(0x16, 0x77, 0xFF), QColor(0x16, 0x77, 0xFF)); }

    int headlineLargeSize() const { return 24; }
    int headlineMediumSize() const { return 14; }
    int headlineWeight() const { return 600; }

    // Reads the system's appearance again (PLATTIX_THEME=light|dark overrides it).
    void refresh();
    void setDark(bool dark);

Q_SIGNALS:
    void changed();

private:
    QColor tone(const QColor& light, const QColor& dark) const { return m_dark ? dark : light; }
    static QVariantList areaFill(const QColor& line);

    bool m_dark = false;
};
