// The about window's texts, shared by its views (UTF-8).
#pragma once

#include "platform/Translate.h"

inline constexpr char kProductCaption[] = "Quorvel";                             // RzLabel1
inline constexpr const char* kAboutTitle = platform::UserText("关于");           // frmAbout
inline constexpr const char* kVersionCaption = platform::UserText("版本");       // RzLabel2
inline constexpr const char* kWebsiteCaption = platform::UserText("网站");       // RzLabel7
inline constexpr const char* kOkCaption = platform::UserText("确定");            // B_ok
inline constexpr const char* kPictureName = platform::UserText("Quorvel 图片");  // Image1
inline constexpr const char* kWebsiteDescription =
    platform::UserText("在浏览器中打开网站");  // RzURLLabel1
