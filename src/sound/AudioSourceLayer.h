// Positional audio behind the OpenAL 1.1 C interface (names, signatures and
// enumeration values of the public OpenAL 1.1 specification). This build has no
// native mixing: every sound is played by the host application, and every entry
// point here does nothing. Queries leave their output arguments as the caller
// set them, so a caller that starts a state or count at 0 reads "no state" and
// "nothing processed"; generated source and buffer ids stay as initialised.
//
// The functions have hidden visibility: they are never exported from
// libtarmiq.so and so never interpose on (or are interposed by) a real audio
// library loaded into the same process.
#pragma once

using ALboolean = char;
using ALchar = char;
using ALbyte = signed char;
using ALubyte = unsigned char;
using ALshort = short;
using ALushort = unsigned short;
using ALint = int;
using ALuint = unsigned int;
using ALsizei = int;
using ALenum = int;
using ALfloat = float;
using ALdouble = double;
using ALvoid = void;

// Incomplete types: a caller can pass the pointer along but can't read or copy the object behind
// it.
struct ALCdevice;  // opaque; this layer never makes one
struct ALCcontext; // opaque; this layer never makes one
using ALCboolean = char;
using ALCchar = char;
using ALCint = int;
using ALCuint = unsigned int;
using ALCsizei = int;
using ALCenum = int;
using ALCvoid = void;

// Enumeration values.
constexpr ALenum AL_NONE = 0;
constexpr ALboolean AL_FALSE = 0;
constexpr ALboolean AL_TRUE = 1;
// With AL_TRUE the position counts from the listener, so (0, 0, 0) stays at the listener wherever
// it moves. CSound sets this for an instance built from sound data and clears it in SetPosition,
// whose coordinates are then absolute.
constexpr ALenum AL_SOURCE_RELATIVE = 0x202;
constexpr ALenum AL_CONE_INNER_ANGLE = 0x1001;
constexpr ALenum AL_CONE_OUTER_ANGLE = 0x1002;
constexpr ALenum AL_PITCH = 0x1003;
constexpr ALenum AL_POSITION = 0x1004;
constexpr ALenum AL_DIRECTION = 0x1005;
constexpr ALenum AL_VELOCITY = 0x1006;
// In OpenAL a looping source never marks its queued buffers as processed, so none could be
// recycled from it. A streamed sound has to loop by being fed from its start again, as
// CSoundDecoderADPCM::Decode does with its loop flag.
constexpr ALenum AL_LOOPING = 0x1007;
// Setting this to AL_NONE detaches the single buffer or the whole queue. OpenAL refuses the change
// while the source is playing or paused, which is why CSound calls alSourceStop first.
constexpr ALenum AL_BUFFER = 0x1009;
constexpr ALenum AL_GAIN = 0x100A;
constexpr ALenum AL_MIN_GAIN = 0x100D;
constexpr ALenum AL_MAX_GAIN = 0x100E;
constexpr ALenum AL_ORIENTATION = 0x100F;
// The answer is one of the four values 0x1011 to 0x1014. None of them is 0, so a caller's initial
// 0 can't be mistaken for a real state.
constexpr ALenum AL_SOURCE_STATE = 0x1010;
constexpr ALenum AL_INITIAL = 0x1011;
constexpr ALenum AL_PLAYING = 0x1012;
constexpr ALenum AL_PAUSED = 0x1013;
// OpenAL also enters this state by itself when a source runs out of buffers; CSound::Update
// watches for it to notice that natural end.
constexpr ALenum AL_STOPPED = 0x1014;
constexpr ALenum AL_BUFFERS_QUEUED = 0x1015;
constexpr ALenum AL_BUFFERS_PROCESSED = 0x1016;
constexpr ALenum AL_REFERENCE_DISTANCE = 0x1020;
constexpr ALenum AL_ROLLOFF_FACTOR = 0x1021;
constexpr ALenum AL_CONE_OUTER_GAIN = 0x1022;
constexpr ALenum AL_MAX_DISTANCE = 0x1023;
constexpr ALenum AL_SEC_OFFSET = 0x1024;
constexpr ALenum AL_SAMPLE_OFFSET = 0x1025;
constexpr ALenum AL_BYTE_OFFSET = 0x1026;
constexpr ALenum AL_SOURCE_TYPE = 0x1027;
constexpr ALenum AL_STATIC = 0x1028;
constexpr ALenum AL_STREAMING = 0x1029;
constexpr ALenum AL_UNDETERMINED = 0x1030;
constexpr ALenum AL_FORMAT_MONO8 = 0x1100;
// Width and channel count fix the frame size: 2 bytes here, 4 for AL_FORMAT_STEREO16. OpenAL
// applies position and distance to mono data only; stereo data is played without them.
constexpr ALenum AL_FORMAT_MONO16 = 0x1101;
constexpr ALenum AL_FORMAT_STEREO8 = 0x1102;
constexpr ALenum AL_FORMAT_STEREO16 = 0x1103;
constexpr ALenum AL_FREQUENCY = 0x2001;
constexpr ALenum AL_BITS = 0x2002;
constexpr ALenum AL_CHANNELS = 0x2003;
constexpr ALenum AL_SIZE = 0x2004;
constexpr ALenum AL_UNUSED = 0x2010;
constexpr ALenum AL_PENDING = 0x2011;
constexpr ALenum AL_PROCESSED = 0x2012;
// Also what alGetError returns in this build, so an error check after a call passes although
// nothing was done.
constexpr ALenum AL_NO_ERROR = 0;
constexpr ALenum AL_INVALID_NAME = 0xA001;
// The ALC codes below use the same numbers in another order: 0xA002 is ALC_INVALID_CONTEXT there
// and ALC_INVALID_ENUM is 0xA003. Compare an alGetError result with AL names only.
constexpr ALenum AL_INVALID_ENUM = 0xA002;
constexpr ALenum AL_INVALID_VALUE = 0xA003;
constexpr ALenum AL_INVALID_OPERATION = 0xA004;
constexpr ALenum AL_OUT_OF_MEMORY = 0xA005;
constexpr ALenum AL_VENDOR = 0xB001;
constexpr ALenum AL_VERSION = 0xB002;
constexpr ALenum AL_RENDERER = 0xB003;
constexpr ALenum AL_EXTENSIONS = 0xB004;
constexpr ALenum AL_DOPPLER_FACTOR = 0xC000;
constexpr ALenum AL_DOPPLER_VELOCITY = 0xC001;
constexpr ALenum AL_SPEED_OF_SOUND = 0xC003;
constexpr ALenum AL_DISTANCE_MODEL = 0xD000;
constexpr ALenum AL_INVERSE_DISTANCE = 0xD001;
// OpenAL's default model. Gain is reference / (reference + rolloff x (distance - reference)), with
// the distance first clamped between reference and maximum. With CSound's 8000, 10000 and 1, a
// source up to 8000 away has full gain, one at 9000 has 8000 / 9000, about 0.89, and from 10000 on
// it stays at 0.8.
constexpr ALenum AL_INVERSE_DISTANCE_CLAMPED = 0xD002;
constexpr ALenum AL_LINEAR_DISTANCE = 0xD003;
constexpr ALenum AL_LINEAR_DISTANCE_CLAMPED = 0xD004;
constexpr ALenum AL_EXPONENT_DISTANCE = 0xD005;
constexpr ALenum AL_EXPONENT_DISTANCE_CLAMPED = 0xD006;

constexpr ALCboolean ALC_FALSE = 0;
constexpr ALCboolean ALC_TRUE = 1;
constexpr ALCenum ALC_NO_ERROR = 0;
constexpr ALCenum ALC_CAPTURE_DEVICE_SPECIFIER = 0x310;
constexpr ALCenum ALC_CAPTURE_DEFAULT_DEVICE_SPECIFIER = 0x311;
constexpr ALCenum ALC_CAPTURE_SAMPLES = 0x312;
constexpr ALCenum ALC_MAJOR_VERSION = 0x1000;
constexpr ALCenum ALC_MINOR_VERSION = 0x1001;
constexpr ALCenum ALC_ATTRIBUTES_SIZE = 0x1002;
constexpr ALCenum ALC_ALL_ATTRIBUTES = 0x1003;
constexpr ALCenum ALC_DEFAULT_DEVICE_SPECIFIER = 0x1004;
constexpr ALCenum ALC_DEVICE_SPECIFIER = 0x1005;
constexpr ALCenum ALC_EXTENSIONS = 0x1006;
// Same number as AL_LOOPING. ALC names belong to the alc functions and AL names to the al
// functions; both kinds are plain int, so the compiler doesn't catch a mix-up.
constexpr ALCenum ALC_FREQUENCY = 0x1007;
constexpr ALCenum ALC_REFRESH = 0x1008;
constexpr ALCenum ALC_SYNC = 0x1009;
constexpr ALCenum ALC_MONO_SOURCES = 0x1010;
constexpr ALCenum ALC_STEREO_SOURCES = 0x1011;
constexpr ALCenum ALC_INVALID_DEVICE = 0xA001;
constexpr ALCenum ALC_INVALID_CONTEXT = 0xA002;
constexpr ALCenum ALC_INVALID_ENUM = 0xA003;
constexpr ALCenum ALC_INVALID_VALUE = 0xA004;
constexpr ALCenum ALC_OUT_OF_MEMORY = 0xA005;

#pragma GCC visibility push(hidden)
// C linkage rules out overloading, hence the separate f, 3f, fv, i, 3i and iv forms. A function
// added here must stay before the visibility pop, or it would get the default visibility.
extern "C"
{

    // State and queries: no effect, outputs unchanged; scalar queries return 0,
    // string and address queries null.
    void alEnable(ALenum capability);
    void alDisable(ALenum capability);
    ALboolean alIsEnabled(ALenum capability);
    const ALchar* alGetString(ALenum param);
    void alGetBooleanv(ALenum param, ALboolean* values);
    void alGetIntegerv(ALenum param, ALint* values);
    void alGetFloatv(ALenum param, ALfloat* values);
    void alGetDoublev(ALenum param, ALdouble* values);
    ALboolean alGetBoolean(ALenum param);
    ALint alGetInteger(ALenum param);
    ALfloat alGetFloat(ALenum param);
    ALdouble alGetDouble(ALenum param);
    ALenum alGetError();
    ALboolean alIsExtensionPresent(const ALchar* name);
    void* alGetProcAddress(const ALchar* name);
    ALenum alGetEnumValue(const ALchar* name);

    // Listener.
    void alListenerf(ALenum param, ALfloat value);
    void alListener3f(ALenum param, ALfloat v1, ALfloat v2, ALfloat v3);
    void alListenerfv(ALenum param, const ALfloat* values);
    void alListeneri(ALenum param, ALint value);
    void alListener3i(ALenum param, ALint v1, ALint v2, ALint v3);
    void alListeneriv(ALenum param, const ALint* values);
    void alGetListenerf(ALenum param, ALfloat* value);
    void alGetListener3f(ALenum param, ALfloat* v1, ALfloat* v2, ALfloat* v3);
    void alGetListenerfv(ALenum param, ALfloat* values);
    void alGetListeneri(ALenum param, ALint* value);
    void alGetListener3i(ALenum param, ALint* v1, ALint* v2, ALint* v3);
    void alGetListeneriv(ALenum param, ALint* values);

    // Sources.
    void alGenSources(ALsizei n, ALuint* sources);
    void alDeleteSources(ALsizei n, const ALuint* sources);
    ALboolean alIsSource(ALuint source);
    void alSourcef(ALuint source, ALenum param, ALfloat value);
    void alSource3f(ALuint source, ALenum param, ALfloat v1, ALfloat v2, ALfloat v3);
    void alSourcefv(ALuint source, ALenum param, const ALfloat* values);
    void alSourcei(ALuint source, ALenum param, ALint value);
    void alSource3i(ALuint source, ALenum param, ALint v1, ALint v2, ALint v3);
    void alSourceiv(ALuint source, ALenum param, const ALint* values);
    void alGetSourcef(ALuint source, ALenum param, ALfloat* value);
    void alGetSource3f(ALuint source, ALenum param, ALfloat* v1, ALfloat* v2, ALfloat* v3);
    void alGetSourcefv(ALuint source, ALenum param, ALfloat* values);
    // The value is left alone here, so callers must initialise it, as CSound::QuerySourceState
    // does with 0, or they would act on an indeterminate number.
    void alGetSourcei(ALuint source, ALenum param, ALint* value);
    void alGetSource3i(ALuint source, ALenum param, ALint* v1, ALint* v2, ALint* v3);
    void alGetSourceiv(ALuint source, ALenum param, ALint* values);
    void alSourcePlayv(ALsizei n, const ALuint* sources);
    void alSourceStopv(ALsizei n, const ALuint* sources);
    void alSourceRewindv(ALsizei n, const ALuint* sources);
    void alSourcePausev(ALsizei n, const ALuint* sources);
    // In OpenAL this restarts a playing source and continues a paused one, so CSound can use it
    // for both Play and Resume.
    void alSourcePlay(ALuint source);
    void alSourceStop(ALuint source);
    void alSourceRewind(ALuint source);
    void alSourcePause(ALuint source);
    void alSourceQueueBuffers(ALuint source, ALsizei n, const ALuint* buffers);
    // In OpenAL this takes the n oldest processed buffers off the queue and writes their ids to
    // the array; asking for more than have been processed is an error.
    void alSourceUnqueueBuffers(ALuint source, ALsizei n, ALuint* buffers);

    // Buffers.
    void alGenBuffers(ALsizei n, ALuint* buffers);
    // OpenAL refuses to delete a buffer that is still attached to a source, so detach it there
    // first, as CSound::UnInit does.
    void alDeleteBuffers(ALsizei n, const ALuint* buffers);
    ALboolean alIsBuffer(ALuint buffer);
    // size is in bytes and must cover whole frames: 4000 bytes of 16-bit stereo are 1000 frames.
    // OpenAL copies the samples, so the caller may reuse its memory after the call.
    void alBufferData(ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei frequency);
    void alBufferf(ALuint buffer, ALenum param, ALfloat value);
    void alBuffer3f(ALuint buffer, ALenum param, ALfloat v1, ALfloat v2, ALfloat v3);
    void alBufferfv(ALuint buffer, ALenum param, const ALfloat* values);
    void alBufferi(ALuint buffer, ALenum param, ALint value);
    void alBuffer3i(ALuint buffer, ALenum param, ALint v1, ALint v2, ALint v3);
    void alBufferiv(ALuint buffer, ALenum param, const ALint* values);
    void alGetBufferf(ALuint buffer, ALenum param, ALfloat* value);
    void alGetBuffer3f(ALuint buffer, ALenum param, ALfloat* v1, ALfloat* v2, ALfloat* v3);
    void alGetBufferfv(ALuint buffer, ALenum param, ALfloat* values);
    void alGetBufferi(ALuint buffer, ALenum param, ALint* value);
    void alGetBuffer3i(ALuint buffer, ALenum param, ALint* v1, ALint* v2, ALint* v3);
    void alGetBufferiv(ALuint buffer, ALenum param, ALint* values);

    // Global settings.
    void alDopplerFactor(ALfloat value);
    void alDopplerVelocity(ALfloat value);
    void alSpeedOfSound(ALfloat value);
    void alDistanceModel(ALenum model);

    // Devices and contexts: no device opens and no context is made.
    ALCcontext* alcCreateContext(ALCdevice* device, const ALCint* attributes);
    ALCboolean alcMakeContextCurrent(ALCcontext* context);
    void alcProcessContext(ALCcontext* context);
    void alcSuspendContext(ALCcontext* context);
    void alcDestroyContext(ALCcontext* context);
    ALCcontext* alcGetCurrentContext();
    ALCdevice* alcGetContextsDevice(ALCcontext* context);
    ALCdevice* alcOpenDevice(const ALCchar* name);
    ALCboolean alcCloseDevice(ALCdevice* device);
    ALCenum alcGetError(ALCdevice* device);
    ALCboolean alcIsExtensionPresent(ALCdevice* device, const ALCchar* name);
    void* alcGetProcAddress(ALCdevice* device, const ALCchar* name);
    ALCenum alcGetEnumValue(ALCdevice* device, const ALCchar* name);
    const ALCchar* alcGetString(ALCdevice* device, ALCenum param);
    // size counts ALCint elements, not bytes.
    void alcGetIntegerv(ALCdevice* device, ALCenum param, ALCsizei size, ALCint* values);
    ALCdevice* alcCaptureOpenDevice(const ALCchar* name, ALCuint frequency, ALCenum format,
                                    ALCsizei bufferSize);
    ALCboolean alcCaptureCloseDevice(ALCdevice* device);
    void alcCaptureStart(ALCdevice* device);
    void alcCaptureStop(ALCdevice* device);
    // samples counts sample frames, not bytes, so the room needed in buffer depends on the format
    // the capture device was opened with.
    void alcCaptureSamples(ALCdevice* device, ALCvoid* buffer, ALCsizei samples);
}
#pragma GCC visibility pop
