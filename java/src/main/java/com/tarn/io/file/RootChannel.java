package com.tarn.io.file;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.ByteBuffer;
import java.nio.channels.NonReadableChannelException;
import java.nio.channels.NonWritableChannelException;
import java.nio.channels.SeekableByteChannel;

/**
 * The channel {@link PosixRoot#newByteChannel} gives, over a {@link HeldFile}: reads, writes
 * and the position at the file's own offset, one call at a time (as a FileChannel's position
 * is kept), {@link #close()} at any time. The streams of {@link PosixRoot} are here too.
 */
final class RootChannel implements SeekableByteChannel {
    /** The most a transfer through a direct buffer copies at once. */
    private static final int CHUNK = 32768;

    private final HeldFile file;
    private final boolean readable;
    private final boolean writable;
    private final Object positionLock = new Object();

    RootChannel(HeldFile file, boolean readable, boolean writable) {
        this.file = file;
        this.readable = readable;
        this.writable = writable;
    }

    @Override
    public int read(ByteBuffer dst) throws IOException {
        if (!readable) {
            throw new NonReadableChannelException();
        }
        synchronized (positionLock) {
            int wanted = dst.remaining();
            if (dst.hasArray()) {
                int got = file.read(dst.array(), dst.arrayOffset() + dst.position(), wanted, -1);
                if (got > 0) {
                    dst.position(dst.position() + got);
                }
                return got;
            }
            byte[] chunk = new byte[Math.min(wanted, CHUNK)];
            int got = file.read(chunk, 0, chunk.length, -1);
            if (got > 0) {
                dst.put(chunk, 0, got);
            }
            return got;
        }
    }

    @Override
    public int write(ByteBuffer src) throws IOException {
        if (!writable) {
            throw new NonWritableChannelException();
        }
        synchronized (positionLock) {
            int count = src.remaining();
            if (src.hasArray()) {
                file.write(src.array(), src.arrayOffset() + src.position(), count, -1);
                src.position(src.limit());
                return count;
            }
            byte[] chunk = new byte[Math.min(count, CHUNK)];
            while (src.hasRemaining()) {
                int n = Math.min(src.remaining(), chunk.length);
                src.get(chunk, 0, n);
                file.write(chunk, 0, n, -1);
            }
            return count;
        }
    }

    @Override
    public long position() throws IOException {
        synchronized (positionLock) {
            return file.seek(0, PosixRootNative.SEEK_CUR);
        }
    }

    @Override
    public SeekableByteChannel position(long newPosition) throws IOException {
        if (newPosition < 0) {
            throw new IllegalArgumentException("negative position");
        }
        synchronized (positionLock) {
            file.seek(newPosition, PosixRootNative.SEEK_SET);
        }
        return this;
    }

    @Override
    public long size() throws IOException {
        return file.size();
    }

    @Override
    public SeekableByteChannel truncate(long size) throws IOException {
        if (size < 0) {
            throw new IllegalArgumentException("negative size");
        }
        if (!writable) {
            throw new NonWritableChannelException();
        }
        synchronized (positionLock) {
            if (size < file.size()) {
                file.truncate(size);
            }
            if (file.seek(0, PosixRootNative.SEEK_CUR) > size) {
                file.seek(size, PosixRootNative.SEEK_SET);
            }
        }
        return this;
    }

    @Override
    public boolean isOpen() {
        return file.isOpen();
    }

    @Override
    public void close() throws IOException {
        file.close();
    }

    /** The stream of {@link PosixRoot#newInputStream}. */
    static final class Input extends InputStream {
        private final HeldFile file;

        Input(HeldFile file) {
            this.file = file;
        }

        @Override
        public synchronized int read() throws IOException {
            byte[] one = new byte[1];
            return file.read(one, 0, 1, -1) < 0 ? -1 : one[0] & 0xff;
        }

        @Override
        public synchronized int read(byte[] b, int off, int len) throws IOException {
            if (off < 0 || len < 0 || len > b.length - off) {
                throw new IndexOutOfBoundsException();
            }
            return file.read(b, off, len, -1);
        }

        @Override
        public void close() throws IOException {
            file.close();
        }
    }

    /** The stream of {@link PosixRoot#newOutputStream}. */
    static final class Output extends OutputStream {
        private final HeldFile file;

        Output(HeldFile file) {
            this.file = file;
        }

        @Override
        public synchronized void write(int b) throws IOException {
            file.write(new byte[] {(byte) b}, 0, 1, -1);
        }

        @Override
        public synchronized void write(byte[] b, int off, int len) throws IOException {
            if (off < 0 || len < 0 || len > b.length - off) {
                throw new IndexOutOfBoundsException();
            }
            file.write(b, off, len, -1);
        }

        @Override
        public void close() throws IOException {
            file.close();
        }
    }
}
