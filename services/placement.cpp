/*
 * Places windows by integer arithmetic on sizes and rectangles, keeping no state between calls.
 */
#include "services/placement.h"

Point CenteredOrigin(const std::optional<Rect>& client, Size window, Size screen) {
    if (client && client->Width() >= window.width && client->Height() >= window.height)
        return {client->left + (client->Width() - window.width) / 2,
                client->top + (client->Height() - window.height) / 2};
    Point p{(screen.width - window.width) / 2, (screen.height - window.height) / 2};
    if (p.x < 0) p.x = 0;
    if (p.y < 0) p.y = 0;
    return p;
}

int CascadeOffset(int counter) {
    int n = counter % 10;
    // A C++ remainder takes the dividend's sign: -3 gives -3, then 7, so an offset of 140.
    if (n < 0) n += 10;
    return n * 20;
}
