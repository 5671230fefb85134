#pragma once
// The names the event maker, its operations, the phone-event reader and the
// event manager post as they make, store, rename and cancel events. A run's
// operations post on the maker's worker thread.
inline constexpr char OBL_NOTIFY_MAKEEVENT_DONE[] = "OBL_NOTIFY_MAKEEVENT_DONE";
inline constexpr char OBL_NOTIFY_MAKEEVENT_CANCELED[] = "OBL_NOTIFY_MAKEEVENT_CANCELED";
inline constexpr char OBL_NOTIFY_MAKEEVENT_TERMINATED[] = "OBL_NOTIFY_MAKEEVENT_TERMINATED";
inline constexpr char OBL_NOTIFY_MAKEAUTOEVENT_STARTED[] = "OBL_NOTIFY_MAKEAUTOEVENT_STARTED";
inline constexpr char OBL_NOTIFY_MAKEAUTOEVENT_DONE[] = "OBL_NOTIFY_MAKEAUTOEVENT_DONE";
inline constexpr char OBL_NOTIFY_MAKEAUTOEVENT_CANCELED[] = "OBL_NOTIFY_MAKEAUTOEVENT_CANCELED";
inline constexpr char OBL_NOTIFY_MAKETIMELINEEVENT_STARTED[] = "OBL_NOTIFY_MAKETIMELINEEVENT_STARTED";
inline constexpr char OBL_NOTIFY_MAKETIMELINEEVENT_DONE[] = "OBL_NOTIFY_MAKETIMELINEEVENT_DONE";
inline constexpr char OBL_NOTIFY_MAKETIMELINEEVENT_CANCELED[] = "OBL_NOTIFY_MAKETIMELINEEVENT_CANCELED";
// Sparse: after the 33rd, 257th, 2,049th... event a step stored.
inline constexpr char OBL_NOTIFY_AUTOEVENT_STROED[] = "OBL_NOTIFY_AUTOEVENT_STROED";
inline constexpr char OBL_NOTIFY_AUTOEVENT_NAMEUPDATE[] = "OBL_NOTIFY_AUTOEVENT_NAMEUPDATE";
inline constexpr char OBL_NOTIFY_ManualOrMCPOrBasketEVENT_NAMEUPDATE[] = "OBL_NOTIFY_ManualOrMCPOrBasketEVENT_NAMEUPDATE";
inline constexpr char OBL_NOTIFY_GETMCPEVENT_DONE[] = "OBL_NOTIFY_GETMCPEVENT_DONE";
inline constexpr char OBL_NOTIFY_GETMCPEVENT_CANCELED[] = "OBL_NOTIFY_GETMCPEVENT_CANCELED";
