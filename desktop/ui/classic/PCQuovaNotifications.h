#pragma once
// The highlight players' own notifications between the players and their
// bars and progress window.
//   QUOVAVIDEOPROCESS: user info "CurrentTime" and "TotalTime", seconds;
//   QUOVAVIDEOPROCESSDRAG: user info "currentProcess", the progress
//   window's slider fraction.
inline constexpr char QUOVAVIDEOPROCESS[] = "QUOVAVIDEOPROCESS";
inline constexpr char QUOVAVIDEOPROCESSDRAG[] = "QUOVAVIDEOPROCESSDRAG";
inline constexpr char kQuovaCurrentTime[] = "CurrentTime";
inline constexpr char kQuovaTotalTime[] = "TotalTime";
inline constexpr char kQuovaCurrentProcess[] = "currentProcess";
