#pragma once
/* The music-recognition library's calls, as the desktop makes them. Every
 * call answers 0 for success or an error code whose text
 * gnsdk_manager_error_string gives; handles come back through out-arguments.
 * Fingerprints are Chromaprint's over the PCM written to a file info; matches
 * come from a local catalogue (an SQLite file made by musicid-catalogue,
 * named by the "MusicIdCatalogue" setting). Nothing leaves the machine. */
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t gnsdk_error_t;
typedef uint32_t gnsdk_uint32_t;
typedef char gnsdk_char_t;
typedef void gnsdk_void_t;
typedef size_t gnsdk_size_t;
typedef int gnsdk_bool_t;

typedef struct gnsdk_manager_s* gnsdk_manager_handle_t;
typedef struct gnsdk_user_s* gnsdk_user_handle_t;
typedef struct gnsdk_locale_s* gnsdk_locale_handle_t;
typedef struct gnsdk_gdo_s* gnsdk_gdo_handle_t;
typedef struct gnsdk_musicid_query_s* gnsdk_musicid_query_handle_t;
typedef struct gnsdk_musicidfile_query_s* gnsdk_musicidfile_query_handle_t;
typedef struct gnsdk_musicidfile_fileinfo_s* gnsdk_musicidfile_fileinfo_handle_t;
typedef struct gnsdk_link_query_s* gnsdk_link_query_handle_t;

/* Error codes. */
#define GNSDKERR_NoError 0u
#define GNSDKERR_InvalidArg 0x90000001u
#define GNSDKERR_NotInited 0x90000002u
#define GNSDKERR_NotFound 0x90000003u
#define GNSDKERR_Unsupported 0x90000004u
#define GNSDKERR_Busy 0x90000005u
#define GNSDKERR_Aborted 0x90000006u
#define GNSDKERR_Timeout 0x90000007u
#define GNSDKERR_StorageFailed 0x90000008u
#define GNSDKERR_InvalidFormat 0x90000009u

/* Context and key names. */
#define GNSDK_CTX_RESPONSE_ALBUM "gnsdk_ctx_response_album"
#define GNSDK_CTX_ALBUM "gnsdk_ctx_album"
#define GNSDK_CTX_TRACK "gnsdk_ctx_track"
#define GNSDK_GDO_CHILD_ALBUM "gnsdk_ctx_album!"
#define GNSDK_GDO_CHILD_TRACK "gnsdk_ctx_track!"
#define GNSDK_GDO_VALUE_ARTIST "gnsdk_val_artist"
#define GNSDK_GDO_VALUE_TITLE_DISPLAY "gnsdk_val_title_display"
#define GNSDK_GDO_VALUE_DATE "gnsdk_val_date"
#define GNSDK_GDO_VALUE_GENRE "gnsdk_val_list_genre"
#define GNSDK_GDO_VALUE_TRACK_NUMBER "gnsdk_val_tracknumber"
#define GNSDK_GDO_VALUE_DURATION "gnsdk_val_duration"
#define GNSDK_MUSICIDFILE_GDO_VALUE_IDENT "gnsdk_midf_val_ident"
#define GNSDK_MUSICIDFILE_GDO_VALUE_FILENAME "gnsdk_midf_val_filename"
#define GNSDK_MUSICIDFILE_FILEINFO_VALUE_FILENAME "gnsdk_midf_fileinfo_value_filename"
#define GNSDK_SQLITE_OPTION_STORAGE_FOLDER "gnsdk_sqlite_storage_folder"
#define GNSDK_USER_OPTION_PROXY_HOST "gnsdk_proxy_host"
#define GNSDK_LOCALE_GROUP_MUSIC "gnsdk_locale_music"
#define GNSDK_DESCRIPTOR_DETAILED "gnsdk_desc_detailed"
#define GNSDK_LINK_OPTION_KEY_IMAGE_SIZE "gnsdk_link_imagesize"

/* A file info's state in the file status callback: its result is ready. */
#define gnsdk_musicidfile_status_fileinfo_processing_complete 409u
/* Content kinds and data types of the link module. */
#define gnsdk_link_content_cover_art 1u
#define gnsdk_link_data_image_jpeg 20u
/* The match indicator of gnsdk_musicid_query_find_albums. */
#define GNSDK_MUSICID_MATCH_NONE 1u
#define GNSDK_MUSICID_MATCH_SINGLE 2u
#define GNSDK_MUSICID_MATCH_MULTIPLE 3u

typedef void (*gnsdk_status_callback_fn)(const gnsdk_void_t* callback_data, gnsdk_uint32_t status,
                                         gnsdk_uint32_t percent_complete, gnsdk_size_t bytes_done,
                                         gnsdk_size_t bytes_total, gnsdk_bool_t* p_abort);
typedef void (*gnsdk_musicid_callback_fn)(const gnsdk_void_t* callback_data, gnsdk_uint32_t status,
                                          gnsdk_size_t bytes_done, gnsdk_size_t bytes_total, gnsdk_bool_t* p_abort);
typedef void (*gnsdk_link_callback_fn)(const gnsdk_void_t* callback_data, gnsdk_uint32_t status,
                                       gnsdk_size_t bytes_done, gnsdk_size_t bytes_total, gnsdk_bool_t* p_abort);
typedef void (*gnsdk_musicidfile_status_fn)(const gnsdk_void_t* callback_data,
                                            gnsdk_musicidfile_query_handle_t query,
                                            gnsdk_musicidfile_fileinfo_handle_t fileinfo, gnsdk_uint32_t status,
                                            gnsdk_uint32_t current_file, gnsdk_uint32_t total_files,
                                            gnsdk_bool_t* p_abort);
typedef void (*gnsdk_musicidfile_fingerprint_fn)(const gnsdk_void_t* callback_data,
                                                 gnsdk_musicidfile_query_handle_t query,
                                                 gnsdk_musicidfile_fileinfo_handle_t fileinfo,
                                                 gnsdk_uint32_t current_file, gnsdk_uint32_t total_files,
                                                 gnsdk_bool_t* p_abort);
typedef void (*gnsdk_musicidfile_unused_fn)(void);

/* Six entries: status, fingerprint, then four the desktop leaves empty. */
typedef struct {
    gnsdk_musicidfile_status_fn callback_status;
    gnsdk_musicidfile_fingerprint_fn callback_get_fingerprint;
    gnsdk_musicidfile_unused_fn callback_get_metadata;
    gnsdk_musicidfile_unused_fn callback_result_available;
    gnsdk_musicidfile_unused_fn callback_result_not_found;
    gnsdk_musicidfile_unused_fn callback_musicid_complete;
} gnsdk_musicidfile_callbacks_t;

/* Manager. */
gnsdk_error_t gnsdk_manager_initialize(gnsdk_manager_handle_t* p_sdkmgr_handle);
gnsdk_error_t gnsdk_manager_shutdown(void);
const gnsdk_char_t* gnsdk_manager_error_string(gnsdk_error_t error);
gnsdk_error_t gnsdk_manager_user_create(gnsdk_user_handle_t* p_user_handle);
gnsdk_error_t gnsdk_manager_user_option_set(gnsdk_user_handle_t user, const gnsdk_char_t* key,
                                            const gnsdk_char_t* value);
gnsdk_error_t gnsdk_manager_user_option_get(gnsdk_user_handle_t user, const gnsdk_char_t* key,
                                            const gnsdk_char_t** p_value);
gnsdk_error_t gnsdk_manager_user_release(gnsdk_user_handle_t user);
gnsdk_error_t gnsdk_manager_locale_load(const gnsdk_char_t* group, const gnsdk_char_t* language,
                                        const gnsdk_char_t* region, const gnsdk_char_t* descriptor,
                                        gnsdk_user_handle_t user, gnsdk_status_callback_fn callback,
                                        const gnsdk_void_t* callback_data, gnsdk_locale_handle_t* p_locale);
gnsdk_error_t gnsdk_manager_locale_set_group_default(gnsdk_locale_handle_t locale);
gnsdk_error_t gnsdk_manager_locale_release(gnsdk_locale_handle_t locale);

/* Result objects. */
gnsdk_error_t gnsdk_manager_gdo_get_context(gnsdk_gdo_handle_t gdo, const gnsdk_char_t** p_context);
gnsdk_error_t gnsdk_manager_gdo_child_count(gnsdk_gdo_handle_t gdo, const gnsdk_char_t* key, gnsdk_uint32_t* p_count);
gnsdk_error_t gnsdk_manager_gdo_child_get(gnsdk_gdo_handle_t gdo, const gnsdk_char_t* key, gnsdk_uint32_t ordinal,
                                          gnsdk_gdo_handle_t* p_child);
gnsdk_error_t gnsdk_manager_gdo_value_get(gnsdk_gdo_handle_t gdo, const gnsdk_char_t* key, gnsdk_uint32_t ordinal,
                                          const gnsdk_char_t** p_value);
gnsdk_error_t gnsdk_manager_gdo_serialize(gnsdk_gdo_handle_t gdo, const gnsdk_char_t** p_serialized);
gnsdk_error_t gnsdk_manager_gdo_deserialize(const gnsdk_char_t* serialized, gnsdk_gdo_handle_t* p_gdo);
gnsdk_error_t gnsdk_manager_string_free(const gnsdk_char_t* text);
gnsdk_error_t gnsdk_manager_gdo_release(gnsdk_gdo_handle_t gdo);

/* Modules. */
gnsdk_error_t gnsdk_sqlite_initialize(gnsdk_manager_handle_t sdkmgr);
gnsdk_error_t gnsdk_sqlite_option_set(const gnsdk_char_t* key, const gnsdk_char_t* value);
gnsdk_error_t gnsdk_sqlite_shutdown(void);
gnsdk_error_t gnsdk_link_initialize(gnsdk_manager_handle_t sdkmgr);
gnsdk_error_t gnsdk_link_shutdown(void);
gnsdk_error_t gnsdk_dsp_initialize(gnsdk_manager_handle_t sdkmgr);
gnsdk_error_t gnsdk_dsp_shutdown(void);
gnsdk_error_t gnsdk_musicid_initialize(gnsdk_manager_handle_t sdkmgr);
gnsdk_error_t gnsdk_musicid_shutdown(void);
gnsdk_error_t gnsdk_musicidfile_initialize(gnsdk_manager_handle_t sdkmgr);
gnsdk_error_t gnsdk_musicidfile_shutdown(void);

/* CD lookups. */
gnsdk_error_t gnsdk_musicid_query_create(gnsdk_user_handle_t user, gnsdk_musicid_callback_fn callback,
                                         const gnsdk_void_t* callback_data,
                                         gnsdk_musicid_query_handle_t* p_query);
gnsdk_error_t gnsdk_musicid_query_set_toc_string(gnsdk_musicid_query_handle_t query, const gnsdk_char_t* toc);
gnsdk_error_t gnsdk_musicid_query_find_albums(gnsdk_musicid_query_handle_t query, gnsdk_uint32_t* p_match_type,
                                              gnsdk_gdo_handle_t* p_response);
gnsdk_error_t gnsdk_musicid_query_resolve(gnsdk_musicid_query_handle_t query, gnsdk_gdo_handle_t response,
                                          gnsdk_uint32_t choice, gnsdk_gdo_handle_t* p_resolved);
gnsdk_error_t gnsdk_musicid_query_release(gnsdk_musicid_query_handle_t query);

/* File identification. */
gnsdk_error_t gnsdk_musicidfile_query_create(gnsdk_user_handle_t user,
                                             const gnsdk_musicidfile_callbacks_t* callbacks,
                                             const gnsdk_void_t* callback_data,
                                             gnsdk_musicidfile_query_handle_t* p_query);
gnsdk_error_t gnsdk_musicidfile_query_fileinfo_create(gnsdk_musicidfile_query_handle_t query,
                                                      const gnsdk_char_t* ident, const gnsdk_void_t* unused1,
                                                      const gnsdk_void_t* unused2,
                                                      gnsdk_musicidfile_fileinfo_handle_t* p_fileinfo);
gnsdk_error_t gnsdk_musicidfile_fileinfo_metadata_set(gnsdk_musicidfile_fileinfo_handle_t fileinfo,
                                                      const gnsdk_char_t* key, const gnsdk_char_t* value);
gnsdk_error_t gnsdk_musicidfile_fileinfo_metadata_get(gnsdk_musicidfile_fileinfo_handle_t fileinfo,
                                                      const gnsdk_char_t* key, const gnsdk_char_t** p_value,
                                                      gnsdk_uint32_t* p_source);
gnsdk_error_t gnsdk_musicidfile_fileinfo_fingerprint_begin(gnsdk_musicidfile_fileinfo_handle_t fileinfo,
                                                           gnsdk_uint32_t sample_rate, gnsdk_uint32_t sample_width,
                                                           gnsdk_uint32_t channels);
gnsdk_error_t gnsdk_musicidfile_fileinfo_fingerprint_write(gnsdk_musicidfile_fileinfo_handle_t fileinfo,
                                                           const gnsdk_void_t* audio_data, gnsdk_size_t audio_size,
                                                           gnsdk_bool_t* pb_complete);
gnsdk_error_t gnsdk_musicidfile_fileinfo_fingerprint_end(gnsdk_musicidfile_fileinfo_handle_t fileinfo);
gnsdk_error_t gnsdk_musicidfile_fileinfo_get_response_gdo(gnsdk_musicidfile_fileinfo_handle_t fileinfo,
                                                          gnsdk_gdo_handle_t* p_response);
gnsdk_error_t gnsdk_musicidfile_query_do_trackid(gnsdk_musicidfile_query_handle_t query, gnsdk_uint32_t options);
gnsdk_error_t gnsdk_musicidfile_query_wait_for_complete(gnsdk_musicidfile_query_handle_t query,
                                                        gnsdk_uint32_t timeout_ms, gnsdk_error_t* p_complete_error);
gnsdk_error_t gnsdk_musicidfile_query_cancel(gnsdk_musicidfile_query_handle_t query);
gnsdk_error_t gnsdk_musicidfile_query_release(gnsdk_musicidfile_query_handle_t query);

/* Cover art. */
gnsdk_error_t gnsdk_link_query_create(gnsdk_user_handle_t user, gnsdk_link_callback_fn callback,
                                      const gnsdk_void_t* callback_data, gnsdk_link_query_handle_t* p_query);
gnsdk_error_t gnsdk_link_query_set_gdo(gnsdk_link_query_handle_t query, gnsdk_gdo_handle_t gdo);
gnsdk_error_t gnsdk_link_query_option_set(gnsdk_link_query_handle_t query, const gnsdk_char_t* key,
                                          const gnsdk_char_t* value);
gnsdk_error_t gnsdk_link_query_content_retrieve(gnsdk_link_query_handle_t query, gnsdk_uint32_t content_type,
                                                gnsdk_uint32_t item_ord, gnsdk_uint32_t* p_data_type,
                                                const gnsdk_void_t** p_buffer, gnsdk_size_t* p_buffer_size);
gnsdk_error_t gnsdk_link_query_content_free(const gnsdk_void_t* buffer);
gnsdk_error_t gnsdk_link_query_release(gnsdk_link_query_handle_t query);

/* Fingerprinting a file info's PCM takes signed little-endian samples of
 * this width only. */
#define GNSDK_FINGERPRINT_SAMPLE_WIDTH 16u

#ifdef __cplusplus
}
#endif
