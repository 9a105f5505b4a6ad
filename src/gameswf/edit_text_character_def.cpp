#include "gameswf/edit_text_character_def.h"

#include "gameswf/movie_definition.h"
#include "gameswf/stream.h"
#include "gameswf/utf8.h"

namespace gameswf
{

namespace
{
enum flags1
{
    HAS_FONT = 0x01,
    HAS_MAX_LENGTH = 0x02,
    HAS_TEXT_COLOR = 0x04,
    READ_ONLY = 0x08,
    PASSWORD = 0x10,
    MULTILINE = 0x20,
    WORD_WRAP = 0x40,
    HAS_TEXT = 0x80,
};

enum flags2
{
    USE_OUTLINES = 0x01,
    HTML = 0x02,
    WAS_STATIC = 0x04,
    BORDER = 0x08,
    NO_SELECT = 0x10,
    HAS_LAYOUT = 0x20,
    AUTO_SIZE = 0x40,
    HAS_FONT_CLASS = 0x80,
};
} // namespace

void edit_text_character_def::init_dynamic(const rect& bounds)
{
    constexpr float kDefaultHeight = 240.f; // twips
    m_rect = bounds;
    m_text_height = kDefaultHeight;
    m_color = rgba();
    m_color.m_r = m_color.m_g = m_color.m_b = 0;
    m_color.m_a = 255;
}

bool edit_text_character_def::read(stream& in, movie_definition* movie)
{
    m_rect = read_rect(in);
    const int f1 = in.read_u8();
    const int f2 = in.read_u8();
    m_has_text = f1 & HAS_TEXT;
    m_word_wrap = f1 & WORD_WRAP;
    m_multiline = f1 & MULTILINE;
    m_password = f1 & PASSWORD;
    m_readonly = f1 & READ_ONLY;
    m_use_outlines = f2 & USE_OUTLINES;
    m_html = f2 & HTML;
    m_was_static = f2 & WAS_STATIC;
    m_border = f2 & BORDER;
    m_no_select = f2 & NO_SELECT;
    m_auto_size = f2 & AUTO_SIZE;
    if (f1 & HAS_FONT)
    {
        m_font_id = in.read_u16();
        if (movie)
            m_font = movie->get_font(m_font_id);
    }
    if (f2 & HAS_FONT_CLASS)
        m_font_class = in.read_string();
    if ((f1 & HAS_FONT) || (f2 & HAS_FONT_CLASS))
        m_text_height = in.read_u16();
    if (f1 & HAS_TEXT_COLOR)
        m_color = read_rgba(in);
    if (f1 & HAS_MAX_LENGTH)
        m_max_length = in.read_u16();
    if (f2 & HAS_LAYOUT)
    {
        const int a = in.read_u8();
        m_alignment = a <= ALIGN_JUSTIFY ? static_cast<alignment>(a) : ALIGN_LEFT;
        m_left_margin = in.read_u16();
        m_right_margin = in.read_u16();
        m_indent = in.read_u16();
        m_leading = in.read_s16();
    }
    m_variable_name = in.read_string();
    if (m_has_text)
        m_default_text = in.read_string();
    if (movie && movie->get_version() < 6)
    {
        m_variable_name = legacy_text_to_utf8(m_variable_name);
        m_default_text = legacy_text_to_utf8(m_default_text);
    }
    return !in.failed();
}

} // namespace gameswf
