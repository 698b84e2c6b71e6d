/*
 * Finds the connected panel's CRTC, looks up the frame buffer it is showing and maps that memory
 * for drawing. Open collects the descriptor, the DRM objects and the mapping step by step, and
 * Close gives them back in an order that keeps the descriptor open to the end. Release is the
 * shared last step of both: it frees the DRM objects and closes the descriptor, but leaves the
 * mapping and the buffer ids to its callers.
 */
#include "TDrmDisplay.h"

#ifdef ZPK_HAVE_LIBDRM

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xf86drm.h>

#include "TBoard.h"

namespace {

// The CRTC of the connector's current encoder, or else the first CRTC that
// one of its encoders can drive; 0 when there is none.
u32 FindCrtc(int fd, const drmModeRes* res, const drmModeConnector* conn) {
    if (conn->encoder_id != 0) {
        drmModeEncoder* enc = drmModeGetEncoder(fd, conn->encoder_id);
        if (enc != nullptr) {
            const u32 crtc = enc->crtc_id;
            drmModeFreeEncoder(enc);
            if (crtc != 0) return crtc;
        }
    }
    // Bit j of possible_crtcs stands for position j in the card's CRTC list, not for a CRTC id: a
    // mask of 0x2 selects res->crtcs[1].
    for (int i = 0; i < conn->count_encoders; ++i) {
        drmModeEncoder* enc = drmModeGetEncoder(fd, conn->encoders[i]);
        if (enc == nullptr) continue;
        for (int j = 0; j < res->count_crtcs; ++j) {
            if ((enc->possible_crtcs & (1u << j)) != 0) {
                const u32 crtc = res->crtcs[j];
                drmModeFreeEncoder(enc);
                return crtc;
            }
        }
        drmModeFreeEncoder(enc);
    }
    return 0;
}

}  // namespace

bool TDrmDisplay::Open() {
    // The host has no display controller; its display is TFileDisplay.
    if (TBoard::IsHost()) return false;
    m_fd = ::open(kDevice, O_RDWR | O_CLOEXEC);
    if (m_fd < 0) return false;
    uint64_t dumb = 0;
    if (drmGetCap(m_fd, DRM_CAP_DUMB_BUFFER, &dumb) < 0 || dumb == 0) {
        Release();
        return false;
    }
    m_resources = drmModeGetResources(m_fd);
    if (m_resources == nullptr) {
        Release();
        return false;
    }
    // The first connector decides: the body either sets m_crtcId, which ends the loop, or gives
    // up.
    for (int i = 0; i < m_resources->count_connectors && m_crtcId == 0; ++i) {
        m_connector = drmModeGetConnector(m_fd, m_resources->connectors[i]);
        if (m_connector == nullptr || m_connector->connection != DRM_MODE_CONNECTED || m_connector->count_modes < 1) {
            Release();
            return false;
        }
        m_mode = m_connector->modes[0];
        m_width = m_mode.hdisplay;
        m_height = m_mode.vdisplay;
        m_connectorId = m_connector->connector_id;
        m_crtcId = FindCrtc(m_fd, m_resources, m_connector);
        if (m_crtcId == 0) {
            Release();
            return false;
        }
    }
    // Still 0 here only if the card lists no connectors.
    if (m_crtcId == 0) {
        Release();
        return false;
    }

    struct drm_mode_create_dumb create = {};
    create.width = m_width;
    create.height = m_height;
    create.bpp = 16;
    if (drmIoctl(m_fd, DRM_IOCTL_MODE_CREATE_DUMB, &create) < 0) {
        Release();
        return false;
    }
    // Drawing goes to the buffer the controller already scans out, so the
    // buffer made here is not needed once that one is found.
    const u32 created = create.handle;

    // Kept until Close, which hands it back to the controller; its buffer_id leads to the frame
    // buffer on screen.
    m_savedCrtc = drmModeGetCrtc(m_fd, m_crtcId);
    drmModeFB* fb = m_savedCrtc != nullptr ? drmModeGetFB(m_fd, m_savedCrtc->buffer_id) : nullptr;
    bool mapped = false;
    if (fb != nullptr) {
        m_handle = fb->handle;
        m_fbId = fb->fb_id;
        m_pitch = fb->pitch;
        // Two bytes per pixel, matching the 16 bpp above: an 800 by 480 mode gives 768000 bytes.
        // Close needs the same size for munmap.
        m_size = static_cast<u64>(m_height) * m_width * 2u;
        drmModeFreeFB(fb);
        struct drm_mode_map_dumb map = {};
        map.handle = m_handle;
        // The ioctl maps nothing itself; it returns the offset that mmap must use on the device's
        // descriptor.
        if (drmIoctl(m_fd, DRM_IOCTL_MODE_MAP_DUMB, &map) == 0) {
            void* p = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, static_cast<off_t>(map.offset));
            if (p != MAP_FAILED) {
                m_mapped = static_cast<u8*>(p);
                mapped = true;
            }
        }
    }
    struct drm_mode_destroy_dumb destroyCreated = {};
    destroyCreated.handle = created;
    // The comparison keeps the handle in use from being destroyed. With no frame buffer found
    // m_handle is 0, so the created buffer still goes.
    if (created != m_handle) drmIoctl(m_fd, DRM_IOCTL_MODE_DESTROY_DUMB, &destroyCreated);
    if (!mapped) {
        if (m_fbId != 0) drmModeRmFB(m_fd, m_fbId);
        if (m_handle != 0) {
            struct drm_mode_destroy_dumb destroy = {};
            destroy.handle = m_handle;
            drmIoctl(m_fd, DRM_IOCTL_MODE_DESTROY_DUMB, &destroy);
        }
        // Release does not clear these two; left set, a later Open that finds no frame buffer
        // would act on stale ids.
        m_fbId = 0;
        m_handle = 0;
        Release();
        return false;
    }
    return true;
}

// The CRTC is restored first, while its saved state and the descriptor still exist, and the memory
// is unmapped before its handle is destroyed. Release comes last because it frees that state and
// closes the descriptor. It also sets m_fd to -1, so a second call, such as the destructor's after
// an explicit Close, returns at once.
void TDrmDisplay::Close() {
    if (m_fd < 0) return;
    if (m_savedCrtc != nullptr) {
        drmModeSetCrtc(m_fd, m_savedCrtc->crtc_id, m_savedCrtc->buffer_id, m_savedCrtc->x, m_savedCrtc->y,
                       &m_connectorId, 1, &m_savedCrtc->mode);
    }
    if (m_mapped != nullptr) {
        munmap(m_mapped, m_size);
        m_mapped = nullptr;
    }
    if (m_fbId != 0) drmModeRmFB(m_fd, m_fbId);
    if (m_handle != 0) {
        struct drm_mode_destroy_dumb destroy = {};
        destroy.handle = m_handle;
        drmIoctl(m_fd, DRM_IOCTL_MODE_DESTROY_DUMB, &destroy);
    }
    m_fbId = 0;
    m_handle = 0;
    Release();
}

// Each item is checked before it is freed and then reset, so Open can call this from any point of
// failure.
void TDrmDisplay::Release() {
    if (m_savedCrtc != nullptr) drmModeFreeCrtc(m_savedCrtc);
    if (m_connector != nullptr) drmModeFreeConnector(m_connector);
    if (m_resources != nullptr) drmModeFreeResources(m_resources);
    m_savedCrtc = nullptr;
    m_connector = nullptr;
    m_resources = nullptr;
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    // Open searches for a connector only while this is 0; a leftover id would make the next Open
    // skip the search.
    m_crtcId = 0;
}

#else  // built without libdrm: only the host, whose display is TFileDisplay

// With Open refusing, Address stays null and Width and Height stay 0.
bool TDrmDisplay::Open() { return false; }
void TDrmDisplay::Close() {}
void TDrmDisplay::Release() {}

#endif
