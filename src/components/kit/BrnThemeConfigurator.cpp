/*
 * Keeps theme configurations by id for the whole process and supplies a built-in one when neither
 * the wanted id nor the global id is registered. A configuration is returned whole, never merged
 * with the default, so fields left unset stay unset for the reader to fill.
 */
#include "BrnThemeConfigurator.h"

#include "BrnSafeDialog.h"

const BrnAllThemeConfig& BrnThemeConfigurator::defaultConfig() {
    static const BrnAllThemeConfig config = [] {
        BrnAllThemeConfig c;
        c.dialogConfig.dialogWidth = 300;
        c.dialogConfig.radius = 8;
        c.dialogConfig.backgroundColor = QColor(Qt::white);
        c.dialogConfig.titleTextStyle = {QColor(0x22, 0x22, 0x22), 18, 600};
        c.dialogConfig.contentTextStyle = {QColor(0x66, 0x66, 0x66), 14, 400};
        c.dialogConfig.mainActionTextStyle = {QColor(0x09, 0x84, 0xF9), 16, 600};
        c.dialogConfig.assistActionTextStyle = {QColor(0x22, 0x22, 0x22), 16, 600};
        // The fourth value is alpha, so the divider is slightly see-through.
        c.dialogConfig.dividerColor = QColor(0xF0, 0xF0, 0xF0, 0xF0);
        c.dialogConfig.actionsHeight = 44;
        c.gridConfig.keyTextStyle = {QColor(0x99, 0x99, 0x99), 14, 400};
        c.gridConfig.valueTextStyle = {QColor(0x22, 0x22, 0x22), 14, 400};
        c.gridConfig.itemHeight = 20;
        c.gridConfig.rowSpacing = 4;
        c.gridConfig.columnSpacing = 2;
        return c;
    }();
    return config;
}

BrnThemeConfigurator::BrnThemeConfigurator() {}

BrnThemeConfigurator& BrnThemeConfigurator::instance() {
    static BrnThemeConfigurator configurator;
    return configurator;
}

// A second registration under the same id replaces the first one entirely.
void BrnThemeConfigurator::registerConfig(const QString& id, const BrnAllThemeConfig& config) {
    m_configs.insert(id, config);
}

// The reference may point into the hash, where a later registerConfig() can move or overwrite the
// entry, so read it at once and don't keep it.
const BrnAllThemeConfig& BrnThemeConfigurator::getConfig(const QString& id) const {
    if (auto it = m_configs.find(id); it != m_configs.end()) {
        return *it;
    }
    if (auto it = m_configs.find(kGlobalConfigId); it != m_configs.end()) {
        return *it;
    }
    return defaultConfig();
}

int KitStyle::toastMs(const QString& text) {
    return BrnToast::durationSeconds(text) * 1000;
}
