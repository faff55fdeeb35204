#include "editor/toolkit/decoded_image.h"

#include <mutex>
#include <new>

#include "editor/toolkit/png_decode.h"
#include "resources/resource_data.h"

namespace grizzlewick::toolkit {
namespace {

struct Slot {
    std::int32_t id = 0;
    bool sizeKnown = false;
    ImageSize size;
    std::weak_ptr<const DecodedImage> shared;  // alive while some bitmap holds the pixels
};

// One slot per image id asked for. A plain static: released when the module is unloaded, by
// which time no bitmap holds pixels any more (a host closes its effects before that).
struct Store {
    std::mutex lock;
    std::vector<Slot> slots;

    // The caller holds the lock.
    Slot& slotOf(std::int32_t id) {
        for (Slot& slot : slots)
            if (slot.id == id) return slot;
        slots.emplace_back();
        slots.back().id = id;
        return slots.back();
    }
};

Store& store() {
    static Store instance;
    return instance;
}

// Null when the image does not decode, or memory for it runs out (the bitmap draws nothing).
std::shared_ptr<const DecodedImage> decodeResource(std::int32_t id) {
    const ResourceBytes bytes = findPngResource(id);
    try {
        std::vector<std::uint8_t> rgba;
        int width = 0, height = 0;
        if (!decodePng(bytes.data, bytes.size, rgba, width, height)) return nullptr;
        return DecodedImage::make(width, height, std::move(rgba));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void learnSize(Slot& slot, const DecodedImage* image) {
    slot.size = image ? ImageSize{image->width, image->height} : ImageSize{};
    slot.sizeKnown = true;
}

}  // namespace

std::shared_ptr<const DecodedImage> DecodedImage::make(std::int32_t width, std::int32_t height,
                                                       std::vector<std::uint8_t> rgba) {
    // Not make_shared: the pixels must go with the last holder, not with the last weak slot.
    std::shared_ptr<DecodedImage> image(new DecodedImage);
    image->width = width;
    image->height = height;
    image->rgba = std::move(rgba);
    image->opaque = !image->rgba.empty();
    for (std::size_t i = 3; image->opaque && i < image->rgba.size(); i += 4)
        image->opaque = image->rgba[i] == 255;
    return image;
}

ImageSize resourceImageSize(std::int32_t id) {
    Store& images = store();
    const std::lock_guard<std::mutex> hold(images.lock);
    Slot& slot = images.slotOf(id);
    if (!slot.sizeKnown) {
        std::shared_ptr<const DecodedImage> image = slot.shared.lock();
        if (!image) image = decodeResource(id);  // dropped again at once unless someone holds it
        learnSize(slot, image.get());
    }
    return slot.size;
}

std::shared_ptr<const DecodedImage> resourceImage(std::int32_t id) {
    Store& images = store();
    const std::lock_guard<std::mutex> hold(images.lock);
    Slot& slot = images.slotOf(id);
    if (std::shared_ptr<const DecodedImage> held = slot.shared.lock()) return held;
    std::shared_ptr<const DecodedImage> image = decodeResource(id);
    learnSize(slot, image.get());
    slot.shared = image;
    return image;
}

int heldResourceImages() {
    Store& images = store();
    const std::lock_guard<std::mutex> hold(images.lock);
    int held = 0;
    for (const Slot& slot : images.slots) held += slot.shared.expired() ? 0 : 1;
    return held;
}

}  // namespace grizzlewick::toolkit
