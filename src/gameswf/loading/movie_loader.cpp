// The loads of the player's scripts, done at a frame start of their root.
#include "gameswf/action_interpreter.h"
#include "gameswf/as_global.h"
#include "gameswf/image_decoder.h"
#include "gameswf/loading/load_request.h"
#include "gameswf/loading/local_path.h"
#include "gameswf/loading/url_variables.h"
#include "gameswf/movie_definition.h"
#include "gameswf/root.h"
#include "gameswf/sprite_instance.h"
#include "gameswf/tu_file.h"

#include <memory>

namespace gameswf
{

namespace
{
constexpr char kUrlNotFound[] = "URLNotFound";
constexpr char kLoadNeverCompleted[] = "LoadNeverCompleted";

// The whole file at a resolved path; false with the reason.
bool read_file(const tu_string& path, size_t max_bytes, array<uint8_t>* out, tu_string* reason)
{
    std::unique_ptr<tu_file> file(open_file(path.c_str()));
    if (!file || !file->is_open())
    {
        *reason = "the file is missing";
        return false;
    }
    if (!file->read_all(*out, max_bytes))
    {
        *reason = "the file cannot be read";
        return false;
    }
    return true;
}

tu_string text_of(const array<uint8_t>& bytes)
{
    size_t start = 0;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        start = 3; // the UTF-8 byte order mark
    return tu_string(reinterpret_cast<const char*>(bytes.data()) + start, bytes.size() - start);
}

character* target_of(root& r, const load_request& request)
{
    return request.m_level >= 0 ? r.get_level(request.m_level) : request.m_target.get_ptr();
}

as_value clip_value(character* ch)
{
    return ch ? as_value(static_cast<as_object*>(ch)) : as_value();
}

void tell(root& r, as_object* loader, const char* method, const array<as_value>& args)
{
    if (loader)
        r.get_global()->broadcast(loader, method, args.data(), static_cast<int>(args.size()));
}

void load_movie(root& r, const load_request& request, bool read, const array<uint8_t>& bytes,
                const tu_string& path, tu_string reason)
{
    smart_ptr<character> target = target_of(r, request);
    as_object* loader = request.m_receiver.get_ptr();
    smart_ptr<movie_definition> movie;
    if (read && sniff_image(bytes.data(), bytes.size()) != IMAGE_UNKNOWN)
    {
        // An image file: a clip showing it at its pixel size.
        std::unique_ptr<image> picture = decode_image(bytes.data(), bytes.size(), &reason);
        if (picture)
        {
            movie = new movie_definition;
            movie->make_image_movie(std::move(picture),
                                    r.get_movie_definition() ? r.get_movie_definition()->get_version() : 8);
        }
    }
    else if (read)
    {
        movie = create_movie_from_memory(bytes.data(), bytes.size());
        if (!movie)
            reason = "it is not a movie the player reads";
    }
    if (!movie || (!target && request.m_level <= 0))
    {
        if (movie)
            reason = "the clip to load into is gone";
        log_msg("error: load of movie '%s' failed: %s\n", request.m_url.c_str(), reason.c_str());
        tell(r, loader, "onLoadError",
             {clip_value(target.get_ptr()), as_value(read && !movie ? kLoadNeverCompleted : kUrlNotFound),
              as_value(0)});
        return;
    }
    movie->set_url(path);
    const double size = static_cast<double>(bytes.size());
    tell(r, loader, "onLoadStart", {clip_value(target.get_ptr())});
    tell(r, loader, "onLoadProgress", {clip_value(target.get_ptr()), as_value(size), as_value(size)});
    tell(r, loader, "onLoadComplete", {clip_value(target.get_ptr()), as_value(0)});
    sprite_instance* clip = nullptr;
    if (request.m_level > 0)
        clip = r.make_level(request.m_level, movie.get_ptr());
    else if (sprite_instance* s = target ? target->to_sprite() : nullptr)
    {
        s->load_movie(movie.get_ptr());
        clip = s;
    }
    if (clip && loader)
        r.queue_broadcast(clip, loader, "onLoadInit", {clip_value(clip)});
}
} // namespace

void run_load(root& r, const load_request& request)
{
    tu_string path, reason;
    array<uint8_t> bytes;
    const bool allowed = resolve_local_url(request.m_base, request.m_url, &path, &reason);
    const size_t limit =
        request.m_kind == load_request::MOVIE ? movie_definition::kMaxMovieBytes : kMaxLoadedTextBytes;
    const bool read = allowed && read_file(path, limit, &bytes, &reason);
    switch (request.m_kind)
    {
    case load_request::MOVIE:
        load_movie(r, request, read, bytes, path, reason);
        break;
    case load_request::VARIABLES:
    {
        smart_ptr<character> target = target_of(r, request);
        if (!read)
        {
            log_msg("error: load of variables '%s' failed: %s\n", request.m_url.c_str(), reason.c_str());
            return;
        }
        if (!target)
            return;
        decode_variables(text_of(bytes), target.get_ptr());
        if (sprite_instance* s = target->to_sprite())
            s->queue_event(EVENT_DATA);
        break;
    }
    case load_request::TEXT:
    {
        as_object* receiver = request.m_receiver.get_ptr();
        if (!receiver)
            return;
        if (!read)
            log_msg("error: load of '%s' failed: %s\n", request.m_url.c_str(), reason.c_str());
        receiver->set_own("__bytes__", as_value(static_cast<double>(bytes.size())), PROP_DONT_ENUM);
        const as_value text = read ? as_value(text_of(bytes)) : as_value();
        as_value result;
        action_interpreter::call_method(receiver, "onData", &text, 1, &result);
        break;
    }
    }
}

} // namespace gameswf
