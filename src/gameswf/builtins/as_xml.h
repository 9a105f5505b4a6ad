// XMLNode and XML for the player's ActionScript (as_xml.cpp).
#pragma once

namespace gameswf
{

class as_global;

void init_xml_classes(as_global& g);

} // namespace gameswf
