def risky(n):
    items = [1, 2, 3]
    return items[n]
def main():
    try:
        print(risky(1))
        print(risky(10))
        print('not reached')
    except Exception as err:
        print('caught')
    finally:
        print('cleanup')
    try:
        print(int('nope'))
    except Exception as e:
        print('bad number')
    finally:
        pass
    try:
        pass
    except Exception as e:
        pass

if __name__ == "__main__":
    main()