#pragma once

#include "HttpApi.h"
#include "models/UserInfo.h"

// The service's user calls.
class UserApi {
public:
    // POST "/user/login" {username, password}: the token's text form ("null" when absent).
    static QCoro::Task<ApiResult<QString>> login(QString userName, QString password);
    // GET "/user/profile": the profile as it came (the caller checks its shape).
    static QCoro::Task<ApiResult<Json>> profile();
    // The same, read as the user's record; an unreadable profile fails with "用户信息有误".
    static QCoro::Task<ApiResult<UserInfo>> user();
    // POST "/user/shortPwd/reset/<digits>", no body: the signed-in user's numeric password.
    static QCoro::Task<ApiResult<Done>> resetSafePassword(QString digits);
    // DELETE "/user/wechat/bind": the signed-in user's WeChat account is no longer bound.
    static QCoro::Task<ApiResult<Done>> unbindWechat();
    // The page a phone opens to bind the WeChat account of the token's user.
    static QString wechatBindAddress(const QString& token);
    // The page a phone opens to confirm a QR login ("…/user/scan/<login id>?openid_type=vendaro").
    static QString scanLoginAddress(const QString& loginId);
    // The WebSocket on which the service announces that login.
    static QUrl loginSocket(const QString& loginId);
};
