/*
 * Keeps named sizes and weights in one shared object, from which KitStyle reads the global entry.
 * KitStyle's properties are CONSTANT, so bindings already evaluated do not follow a later
 * registerConfig.
 */
#include "BrnThemeConfigurator.h"

#include "BrnSafeDialog.h"

const BrnAllThemeConfig& BrnThemeConfigurator::defaultConfig() {
    static const BrnAllThemeConfig config = [] {
        BrnAllThemeConfig c;
        c.dialogConfig.dialogWidth = 300;
        c.dialogConfig.radius = 8;
        c.dialogConfig.titleTextStyle = {18, 600};
        c.dialogConfig.contentTextStyle = {14, 400};
        c.dialogConfig.mainActionTextStyle = {16, 600};
        c.dialogConfig.assistActionTextStyle = {16, 600};
        c.dialogConfig.actionsHeight = 44;
        c.gridConfig.keyTextStyle = {14, 400};
        c.gridConfig.valueTextStyle = {14, 400};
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

void BrnThemeConfigurator::registerConfig(const QString& id, const BrnAllThemeConfig& config) {
    m_configs.insert(id, config);
}

// Picks one whole configuration and merges nothing: an entry that sets only radius leaves
// dialogWidth empty, and KitStyle then supplies its own 300. The reference may point into the
// hash, so do not hold it across registerConfig.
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
    // Whole seconds, already rounded up: 10 characters give 1.4, so 2 seconds and 2000 here.
    return BrnToast::durationSeconds(text) * 1000;
}
