#pragma once
// The names the event maker and the phone-event reader post as they store,
// make, rename and cancel events (the end of a whole run is
// OBL_NOTIFY_MAKEEVENT_DONE, beside the maker).
inline constexpr char OBL_NOTIFY_AUTOEVENT_STROED[] = "OBL_NOTIFY_AUTOEVENT_STROED";
inline constexpr char OBL_NOTIFY_MAKEAUTOEVENT_DONE[] = "OBL_NOTIFY_MAKEAUTOEVENT_DONE";
inline constexpr char OBL_NOTIFY_AUTOEVENT_NAMEUPDATE[] = "OBL_NOTIFY_AUTOEVENT_NAMEUPDATE";
inline constexpr char OBL_NOTIFY_MAKEAUTOEVENT_CANCELED[] = "OBL_NOTIFY_MAKEAUTOEVENT_CANCELED";
inline constexpr char OBL_NOTIFY_GETMCPEVENT_DONE[] = "OBL_NOTIFY_GETMCPEVENT_DONE";
inline constexpr char OBL_NOTIFY_GETMCPEVENT_CANCELED[] = "OBL_NOTIFY_GETMCPEVENT_CANCELED";
