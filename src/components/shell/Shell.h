#pragma once

#include "components/ScreenUtil.h"
#include "core/base/ListModel.h"
#include "core/base/Navigator.h"
#include "res/Themes.h"

#include <QtQml/qqml.h>
#include <QHash>
#include <QObject>
#include <QUrl>

struct NavigatorForeign {
    Q_GADGET
    QML_FOREIGN(Navigator)
    QML_ANONYMOUS
};

struct ListModelForeign {
    Q_GADGET
    QML_FOREIGN(ListModel)
    QML_ANONYMOUS
};

struct ThemesForeign {
    Q_GADGET
    QML_FOREIGN(Themes)
    QML_ANONYMOUS
};

struct ScreenUtilForeign {
    Q_GADGET
    QML_FOREIGN(ScreenUtil)
    QML_ANONYMOUS
};

// What every view reaches: the navigator, the theme, the scaling, the fonts and the assets.
class Shell : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Navigator* navigator READ navigator CONSTANT)
    Q_PROPERTY(Themes* theme READ theme CONSTANT)
    Q_PROPERTY(ScreenUtil* screen READ screen CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString iconFontFamily READ iconFontFamily CONSTANT)

public:
    using QObject::QObject;

    Navigator* navigator() const { return &Navigator::instance(); }
    Themes* theme() const { return &Themes::instance(); }
    ScreenUtil* screen() const { return &ScreenUtil::instance(); }
    QString version() const { return QStringLiteral(PLATTIX_VERSION); }
    QString fontFamily() const { return s_fontFamily; }
    QString iconFontFamily() const { return s_iconFontFamily; }

    // The view that draws an overlay kind.
    Q_INVOKABLE QUrl overlayView(const QString& kind) const;
    // The registered object of that class while it is registered; null otherwise. (The views reach the
    // page controllers that live only while their page is open through the controllers' links.)
    Q_INVOKABLE QObject* registered(const QString& className) const;
    // An asset shipped beside the program ("lottie/loading.json").
    Q_INVOKABLE QUrl asset(const QString& relativePath) const;

    static QString assetsDir();
    // Loads the shipped fonts; the CJK font becomes the application font.
    static void loadFonts();

private:
    static inline QString s_fontFamily;
    static inline QString s_iconFontFamily;
};
