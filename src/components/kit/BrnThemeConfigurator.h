#pragma once

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

// The kit's configurable sizes and weights; its colours are the theme's (Themes).
struct BrnTextStyle {
    std::optional<int> fontSize;
    std::optional<int> fontWeight;
};

struct BrnDialogConfig {
    std::optional<int> dialogWidth;
    std::optional<int> radius;
    BrnTextStyle titleTextStyle;
    BrnTextStyle contentTextStyle;
    BrnTextStyle mainActionTextStyle;
    BrnTextStyle assistActionTextStyle;
    std::optional<int> actionsHeight;
};

struct BrnPairRichInfoGridConfig {
    BrnTextStyle keyTextStyle;
    BrnTextStyle valueTextStyle;
    std::optional<int> itemHeight;
    std::optional<int> rowSpacing;
    std::optional<int> columnSpacing;
};

struct BrnAllThemeConfig {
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

// The kit's sizes as the views read them; its colours are the theme's.
class KitStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int dialogWidth READ dialogWidth CONSTANT)
    Q_PROPERTY(int dialogRadius READ dialogRadius CONSTANT)
    Q_PROPERTY(int titleSize READ titleSize CONSTANT)
    Q_PROPERTY(int contentSize READ contentSize CONSTANT)
    Q_PROPERTY(int actionsHeight READ actionsHeight CONSTANT)
    Q_PROPERTY(int actionSize READ actionSize CONSTANT)

public:
    using QObject::QObject;
    int dialogWidth() const { return dialog().dialogWidth.value_or(300); }
    int dialogRadius() const { return dialog().radius.value_or(8); }
    int titleSize() const { return dialog().titleTextStyle.fontSize.value_or(18); }
    int contentSize() const { return dialog().contentTextStyle.fontSize.value_or(14); }
    int actionsHeight() const { return dialog().actionsHeight.value_or(44); }
    int actionSize() const { return dialog().mainActionTextStyle.fontSize.value_or(16); }

    // An absent or empty value of the key/value grid shows as "--".
    Q_INVOKABLE static QString gridValue(const QString& value) {
        return value.isEmpty() ? QStringLiteral("--") : value;
    }
    // How long a kit toast stays, in milliseconds.
    Q_INVOKABLE static int toastMs(const QString& text);

private:
    static const BrnDialogConfig& dialog() {
        return BrnThemeConfigurator::instance().getConfig().dialogConfig;
    }
};
