/*
 * Describes the look of dialogs and key/value grids as structs of optional settings, stores them
 * by id in one shared configurator, and offers the global one to QML through KitStyle. Each
 * KitStyle getter looks the configuration up again and puts a fixed value in place of an unset
 * field. Its properties are CONSTANT, so QML bindings aren't told of later changes: register the
 * global configuration before the views read it.
 */
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

// An empty optional means "not set", which differs from a set value such as size 0.
struct BrnTextStyle {
    std::optional<QColor> color;
    std::optional<int> fontSize;
    std::optional<int> fontWeight;
};

// These colours are plain values with defaults, so unlike the optional settings they hold a colour
// even in a configuration nobody filled in.
struct BrnCommonConfig {
    QColor brandPrimary = QColor(0x09, 0x84, 0xF9);
    QColor colorTextBase = QColor(0x22, 0x22, 0x22);
    QColor colorTextImportant = QColor(0x66, 0x66, 0x66);
    QColor colorTextHint = QColor(0x99, 0x99, 0x99);
};

// Sizes and colours left empty here are replaced one by one in KitStyle's getters, not during the
// lookup.
struct BrnDialogConfig {
    std::optional<int> dialogWidth;
    std::optional<int> radius;
    std::optional<QColor> backgroundColor;
    BrnTextStyle titleTextStyle;
    BrnTextStyle contentTextStyle;
    BrnTextStyle mainActionTextStyle;
    BrnTextStyle assistActionTextStyle;
    std::optional<QColor> dividerColor;
    std::optional<int> actionsHeight;
};

struct BrnPairRichInfoGridConfig {
    BrnTextStyle keyTextStyle;
    BrnTextStyle valueTextStyle;
    std::optional<int> itemHeight;
    std::optional<int> rowSpacing;
    std::optional<int> columnSpacing;
};

// The unit of registration and lookup: its three parts are stored and fetched together, so a
// configuration that sets only the grid also hides the default's dialog part.
struct BrnAllThemeConfig {
    BrnCommonConfig commonConfig;
    BrnDialogConfig dialogConfig;
    BrnPairRichInfoGridConfig gridConfig;
};

// Named configurations with a built-in default; a lookup falls back to "GLOBAL_CONFIG_ID", then the default.
class BrnThemeConfigurator {
public:
    // Serves both as the default argument of getConfig() and as its second try for an unknown id.
    static inline const QString kGlobalConfigId = QStringLiteral("GLOBAL_CONFIG_ID");
    static BrnThemeConfigurator& instance();

    void registerConfig(const QString& id, const BrnAllThemeConfig& config);
    // Tries the id, then the global id, then defaultConfig(), so there is a configuration to
    // return even when nothing was registered.
    const BrnAllThemeConfig& getConfig(const QString& id = kGlobalConfigId) const;
    static const BrnAllThemeConfig& defaultConfig();

private:
    // Private, so that instance() is the way to the one shared object and its table.
    BrnThemeConfigurator();
    QHash<QString, BrnAllThemeConfig> m_configs;
};

// The kit's default look as the views read it.
class KitStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int dialogWidth READ dialogWidth CONSTANT)
    Q_PROPERTY(int dialogRadius READ dialogRadius CONSTANT)
    Q_PROPERTY(QColor dialogBackground READ dialogBackground CONSTANT)
    Q_PROPERTY(int titleSize READ titleSize CONSTANT)
    Q_PROPERTY(QColor titleColor READ titleColor CONSTANT)
    Q_PROPERTY(int contentSize READ contentSize CONSTANT)
    Q_PROPERTY(QColor contentColor READ contentColor CONSTANT)
    Q_PROPERTY(QColor dividerColor READ dividerColor CONSTANT)
    Q_PROPERTY(int actionsHeight READ actionsHeight CONSTANT)
    Q_PROPERTY(int actionSize READ actionSize CONSTANT)
    Q_PROPERTY(QColor mainActionColor READ mainActionColor CONSTANT)
    Q_PROPERTY(QColor assistActionColor READ assistActionColor CONSTANT)
    Q_PROPERTY(QColor gridKeyColor READ gridKeyColor CONSTANT)
    Q_PROPERTY(QColor gridValueColor READ gridValueColor CONSTANT)

public:
    using QObject::QObject;
    // The fallbacks in these getters repeat the numbers of defaultConfig(), so keep the two in
    // step. They count only when a registered global configuration leaves a field unset: with just
    // radius 12 set, dialogRadius() gives 12 and dialogWidth() still gives 300.
    int dialogWidth() const { return dialog().dialogWidth.value_or(300); }
    int dialogRadius() const { return dialog().radius.value_or(8); }
    QColor dialogBackground() const { return dialog().backgroundColor.value_or(Qt::white); }
    int titleSize() const { return dialog().titleTextStyle.fontSize.value_or(18); }
    QColor titleColor() const { return dialog().titleTextStyle.color.value_or(QColor(0x22, 0x22, 0x22)); }
    int contentSize() const { return dialog().contentTextStyle.fontSize.value_or(14); }
    QColor contentColor() const { return dialog().contentTextStyle.color.value_or(QColor(0x66, 0x66, 0x66)); }
    QColor dividerColor() const { return dialog().dividerColor.value_or(QColor(0xF0, 0xF0, 0xF0, 0xF0)); }
    int actionsHeight() const { return dialog().actionsHeight.value_or(44); }
    // One size serves both kinds of action and comes from the main action's style; the assist
    // style supplies only its colour.
    int actionSize() const { return dialog().mainActionTextStyle.fontSize.value_or(16); }
    QColor mainActionColor() const {
        return dialog().mainActionTextStyle.color.value_or(QColor(0x09, 0x84, 0xF9));
    }
    QColor assistActionColor() const {
        return dialog().assistActionTextStyle.color.value_or(QColor(0x22, 0x22, 0x22));
    }
    QColor gridKeyColor() const { return grid().keyTextStyle.color.value_or(QColor(0x99, 0x99, 0x99)); }
    QColor gridValueColor() const { return grid().valueTextStyle.color.value_or(QColor(0x22, 0x22, 0x22)); }

    // An absent or empty value of the key/value grid shows as "--".
    Q_INVOKABLE static QString gridValue(const QString& value) {
        return value.isEmpty() ? QStringLiteral("--") : value;
    }
    // How long a kit toast stays, in milliseconds.
    Q_INVOKABLE static int toastMs(const QString& text);

private:
    // Looks up without an id, so KitStyle shows the global configuration or the built-in one, and
    // configurations under other ids don't reach it.
    static const BrnDialogConfig& dialog() {
        return BrnThemeConfigurator::instance().getConfig().dialogConfig;
    }
    static const BrnPairRichInfoGridConfig& grid() {
        return BrnThemeConfigurator::instance().getConfig().gridConfig;
    }
};
