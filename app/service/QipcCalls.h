#pragma once
#include "qipclink.h"

// The functions of the shared-memory link library that the client calls.
// The program binds them at load time (LinkedQipcCalls, in the library
// ls_qipc_binding); tests load the library by name under an object-name
// prefix of their own and fill the table themselves.
namespace ls::service {

struct QipcCalls {
    decltype(&::RegisterLink) Register = nullptr;
    decltype(&::ReleaseLink) Release = nullptr;
    decltype(&::FindLink) Find = nullptr;
    decltype(&::GetLink) Get = nullptr;
    decltype(&::SendLink) Send = nullptr;
    decltype(&::ChkLink) Check = nullptr;
    decltype(&::SetLinkFlags) SetFlags = nullptr;

    bool Complete() const { return Register && Release && Find && Get && Send && Check && SetFlags; }
};

// The library's own functions, linked into the program.
const QipcCalls& LinkedQipcCalls();

} // namespace ls::service
