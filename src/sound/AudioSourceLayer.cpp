#include "sound/AudioSourceLayer.h"

// Every entry point does nothing (see the header): no device, no context, no
// sources or buffers exist, and no output argument is written.
extern "C"
{

    void alEnable(ALenum) {}
    void alDisable(ALenum) {}
    ALboolean alIsEnabled(ALenum)
    {
        return AL_FALSE;
    }
    const ALchar* alGetString(ALenum)
    {
        return nullptr;
    }
    void alGetBooleanv(ALenum, ALboolean*) {}
    void alGetIntegerv(ALenum, ALint*) {}
    void alGetFloatv(ALenum, ALfloat*) {}
    void alGetDoublev(ALenum, ALdouble*) {}
    ALboolean alGetBoolean(ALenum)
    {
        return AL_FALSE;
    }
    ALint alGetInteger(ALenum)
    {
        return 0;
    }
    ALfloat alGetFloat(ALenum)
    {
        return 0.f;
    }
    ALdouble alGetDouble(ALenum)
    {
        return 0.0;
    }
    ALenum alGetError()
    {
        return AL_NO_ERROR;
    }
    ALboolean alIsExtensionPresent(const ALchar*)
    {
        return AL_FALSE;
    }
    void* alGetProcAddress(const ALchar*)
    {
        return nullptr;
    }
    ALenum alGetEnumValue(const ALchar*)
    {
        return 0;
    }

    void alListenerf(ALenum, ALfloat) {}
    void alListener3f(ALenum, ALfloat, ALfloat, ALfloat) {}
    void alListenerfv(ALenum, const ALfloat*) {}
    void alListeneri(ALenum, ALint) {}
    void alListener3i(ALenum, ALint, ALint, ALint) {}
    void alListeneriv(ALenum, const ALint*) {}
    void alGetListenerf(ALenum, ALfloat*) {}
    void alGetListener3f(ALenum, ALfloat*, ALfloat*, ALfloat*) {}
    void alGetListenerfv(ALenum, ALfloat*) {}
    void alGetListeneri(ALenum, ALint*) {}
    void alGetListener3i(ALenum, ALint*, ALint*, ALint*) {}
    void alGetListeneriv(ALenum, ALint*) {}

    void alGenSources(ALsizei, ALuint*) {}
    void alDeleteSources(ALsizei, const ALuint*) {}
    ALboolean alIsSource(ALuint)
    {
        return AL_FALSE;
    }
    void alSourcef(ALuint, ALenum, ALfloat) {}
    void alSource3f(ALuint, ALenum, ALfloat, ALfloat, ALfloat) {}
    void alSourcefv(ALuint, ALenum, const ALfloat*) {}
    void alSourcei(ALuint, ALenum, ALint) {}
    void alSource3i(ALuint, ALenum, ALint, ALint, ALint) {}
    void alSourceiv(ALuint, ALenum, const ALint*) {}
    void alGetSourcef(ALuint, ALenum, ALfloat*) {}
    void alGetSource3f(ALuint, ALenum, ALfloat*, ALfloat*, ALfloat*) {}
    void alGetSourcefv(ALuint, ALenum, ALfloat*) {}
    void alGetSourcei(ALuint, ALenum, ALint*) {}
    void alGetSource3i(ALuint, ALenum, ALint*, ALint*, ALint*) {}
    void alGetSourceiv(ALuint, ALenum, ALint*) {}
    void alSourcePlayv(ALsizei, const ALuint*) {}
    void alSourceStopv(ALsizei, const ALuint*) {}
    void alSourceRewindv(ALsizei, const ALuint*) {}
    void alSourcePausev(ALsizei, const ALuint*) {}
    void alSourcePlay(ALuint) {}
    void alSourceStop(ALuint) {}
    void alSourceRewind(ALuint) {}
    void alSourcePause(ALuint) {}
    void alSourceQueueBuffers(ALuint, ALsizei, const ALuint*) {}
    void alSourceUnqueueBuffers(ALuint, ALsizei, ALuint*) {}

    void alGenBuffers(ALsizei, ALuint*) {}
    void alDeleteBuffers(ALsizei, const ALuint*) {}
    ALboolean alIsBuffer(ALuint)
    {
        return AL_FALSE;
    }
    void alBufferData(ALuint, ALenum, const ALvoid*, ALsizei, ALsizei) {}
    void alBufferf(ALuint, ALenum, ALfloat) {}
    void alBuffer3f(ALuint, ALenum, ALfloat, ALfloat, ALfloat) {}
    void alBufferfv(ALuint, ALenum, const ALfloat*) {}
    void alBufferi(ALuint, ALenum, ALint) {}
    void alBuffer3i(ALuint, ALenum, ALint, ALint, ALint) {}
    void alBufferiv(ALuint, ALenum, const ALint*) {}
    void alGetBufferf(ALuint, ALenum, ALfloat*) {}
    void alGetBuffer3f(ALuint, ALenum, ALfloat*, ALfloat*, ALfloat*) {}
    void alGetBufferfv(ALuint, ALenum, ALfloat*) {}
    void alGetBufferi(ALuint, ALenum, ALint*) {}
    void alGetBuffer3i(ALuint, ALenum, ALint*, ALint*, ALint*) {}
    void alGetBufferiv(ALuint, ALenum, ALint*) {}

    void alDopplerFactor(ALfloat) {}
    void alDopplerVelocity(ALfloat) {}
    void alSpeedOfSound(ALfloat) {}
    void alDistanceModel(ALenum) {}

    ALCcontext* alcCreateContext(ALCdevice*, const ALCint*)
    {
        return nullptr;
    }
    ALCboolean alcMakeContextCurrent(ALCcontext*)
    {
        return ALC_FALSE;
    }
    void alcProcessContext(ALCcontext*) {}
    void alcSuspendContext(ALCcontext*) {}
    void alcDestroyContext(ALCcontext*) {}
    ALCcontext* alcGetCurrentContext()
    {
        return nullptr;
    }
    ALCdevice* alcGetContextsDevice(ALCcontext*)
    {
        return nullptr;
    }
    ALCdevice* alcOpenDevice(const ALCchar*)
    {
        return nullptr;
    }
    ALCboolean alcCloseDevice(ALCdevice*)
    {
        return ALC_FALSE;
    }
    ALCenum alcGetError(ALCdevice*)
    {
        return ALC_NO_ERROR;
    }
    ALCboolean alcIsExtensionPresent(ALCdevice*, const ALCchar*)
    {
        return ALC_FALSE;
    }
    void* alcGetProcAddress(ALCdevice*, const ALCchar*)
    {
        return nullptr;
    }
    ALCenum alcGetEnumValue(ALCdevice*, const ALCchar*)
    {
        return 0;
    }
    const ALCchar* alcGetString(ALCdevice*, ALCenum)
    {
        return nullptr;
    }
    void alcGetIntegerv(ALCdevice*, ALCenum, ALCsizei, ALCint*) {}
    ALCdevice* alcCaptureOpenDevice(const ALCchar*, ALCuint, ALCenum, ALCsizei)
    {
        return nullptr;
    }
    ALCboolean alcCaptureCloseDevice(ALCdevice*)
    {
        return ALC_FALSE;
    }
    void alcCaptureStart(ALCdevice*) {}
    void alcCaptureStop(ALCdevice*) {}
    void alcCaptureSamples(ALCdevice*, ALCvoid*, ALCsizei) {}
}
