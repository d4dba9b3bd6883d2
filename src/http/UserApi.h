#pragma once

#include "HttpApi.h"

// The service's user calls.
class UserApi {
public:
    // POST "/user/login" {username, password}: the token's text form ("null" when absent).
    static QCoro::Task<ApiResult<QString>> login(QString userName, QString password);
    // GET "/user/profile": the profile as it came (the caller checks its shape).
    static QCoro::Task<ApiResult<Json>> profile();
    // The page a phone opens to confirm a QR login ("…/user/scan/<login id>?openid_type=vendaro").
    static QString scanLoginAddress(const QString& loginId);
    // The WebSocket on which the service announces that login.
    static QUrl loginSocket(const QString& loginId);
};
