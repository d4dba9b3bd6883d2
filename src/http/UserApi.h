#pragma once

#include "HttpApi.h"

// The service's user calls.
class UserApi {
public:
    // POST "/user/login" {username, password}: the token's text form ("null" when absent).
    static QCoro::Task<ApiResult<QString>> login(QString userName, QString password);
    // GET "/user/profile": the profile as it came (the caller checks its shape).
    static QCoro::Task<ApiResult<Json>> profile();
};
