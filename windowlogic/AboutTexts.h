// The about window's texts, shared by its views (UTF-8).
#pragma once

inline constexpr char kAboutTitle[] = "关于";                        // frmAbout
inline constexpr char kProductCaption[] = "Quorvel";                 // RzLabel1
inline constexpr char kVersionCaption[] = "版本";                    // RzLabel2
inline constexpr char kWebsiteCaption[] = "网站";                    // RzLabel7
inline constexpr char kOkCaption[] = "确定";                         // B_ok
inline constexpr char kPictureName[] = "Quorvel 图片";               // Image1
inline constexpr char kWebsiteDescription[] = "在浏览器中打开网站";  // RzURLLabel1
