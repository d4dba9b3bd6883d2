/*
 * Holds the login page's values for QML as properties without a WRITE accessor, so the page
 * changes them through LoginLogic's invokable methods. LoginLogic::onInit() fills in all but
 * passwordHidden, from storage and the device.
 */
#pragma once

#include "components/shell/RegistrySingleton.h"

#include "core/base/Registry.h"
#include "core/base/StateField.h"

#include <QObject>

// What the login page shows: the inputs, the remember switch and the version.
class LoginState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool remember READ remember NOTIFY rememberChanged)
    Q_PROPERTY(bool passwordHidden READ passwordHidden NOTIFY passwordHiddenChanged)
    Q_PROPERTY(QString password READ password NOTIFY passwordChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY userNameChanged)
    Q_PROPERTY(QString version READ version NOTIFY versionChanged)

    PLATTIX_STATE_FIELD(bool, remember, setRemember) = false;
    // Not loaded from storage, so a new state starts with the password hidden.
    PLATTIX_STATE_FIELD(bool, passwordHidden, setPasswordHidden) = true;
    PLATTIX_STATE_FIELD(QString, password, setPassword);
    PLATTIX_STATE_FIELD(QString, userName, setUserName);
    PLATTIX_STATE_FIELD(QString, version, setVersion);

public:
    using QObject::QObject;

Q_SIGNALS:
    // The NOTIFY entries above refer to these signals by name, so renaming one means changing both
    // places.
    void rememberChanged();
    void passwordHiddenChanged();
    void passwordChanged();
    void userNameChanged();
    void versionChanged();
};

PLATTIX_QML_SINGLETON(LoginState);
