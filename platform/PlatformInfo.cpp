// Anchor of the platform library, so that it links even before any layer exists.
namespace platform {
int layerCount() { return 0; }
}
