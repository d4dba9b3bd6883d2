/*
 * Holds one shared window size and signals only when a valid size differs; zero or negative sides
 * leave the previous size in place.
 */
#include "ScreenUtil.h"

#include "ResponsiveWidget.h"

ScreenUtil& ScreenUtil::instance() {
    static ScreenUtil util;
    return util;
}

void ScreenUtil::setSize(double width, double height) {
    if (width <= 0 || height <= 0 || (width == m_width && height == m_height)) {
        return;
    }
    m_width = width;
    m_height = height;
    Q_EMIT changed();
}

bool ScreenUtil::smallScreen() const {
    return ResponsiveWidget::isSmallScreen(m_width, m_height);
}
