/*
 * Registers gps_pos with Qt's meta-type system and returns its type id.
 */
#include "engine/gps_pos.h"

int register_gps_pos_metatype()
{
    // The static is initialized only once, so later calls return the stored id.
    static const int id = qRegisterMetaType<gps_pos>("gps_pos");
    return id;
}
